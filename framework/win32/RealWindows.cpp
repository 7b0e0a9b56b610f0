#include "framework/win32/RealWindows.h"

namespace fsx::framework::win32 {

namespace {
bool realWindows = false;
}

bool RealWindowsOn() { return realWindows; }

void SetRealWindows(bool on) { realWindows = on; }

}  // namespace fsx::framework::win32
