/*
 * Keeps one flag for the whole process and installs or removes the native message boxes each time
 * it is set.
 */
#include "framework/win32/RealWindows.h"

#include "framework/win32/RealBoxes.h"

namespace fsx::framework::win32 {

namespace {
bool realWindows = false;
}

bool RealWindowsOn() { return realWindows; }

void SetRealWindows(bool on) {
    realWindows = on;
    SetNativeBoxes(on ? &RealBoxes() : nullptr);
}

}  // namespace fsx::framework::win32
