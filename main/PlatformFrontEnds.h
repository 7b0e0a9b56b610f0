// The front ends of this platform's build besides the script front end, registered before the
// run: the terminal on POSIX (PlatformFrontEndsPosix.cpp); on Windows a person at the real
// windows and the real host window (PlatformFrontEndsWin32.cpp). CMake picks the file.
#pragma once

namespace fsx::edition {

void RegisterPlatformFrontEnds();

}  // namespace fsx::edition
