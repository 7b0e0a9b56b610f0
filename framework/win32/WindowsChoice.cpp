/*
 * Passes the platform-neutral choice of real windows to the Win32 switch.
 */
#include "framework/WindowsChoice.h"

#include "framework/win32/RealWindows.h"

namespace fsx::platform {

bool HasRealWindows() { return true; }

void ShowRealWindows(bool on) { framework::win32::SetRealWindows(on); }

}  // namespace fsx::platform
