// Whether the Windows build shows real windows (dialogs, message boxes, the save dialog and the
// progress window as Win32 windows) or plays the portable window model, as the POSIX build does.
// The program option --windows real|model sets it; real is what the program's users get.
#pragma once

namespace fsx::framework::win32 {

bool RealWindowsOn();
void SetRealWindows(bool on);

}  // namespace fsx::framework::win32
