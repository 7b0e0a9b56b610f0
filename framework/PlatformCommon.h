// What the platform services of framework/posix and framework/win32 share: the platform-free
// part of CFile, CReplacingFile and the process's path mapping (PlatformCommon.cpp, compiled on
// every platform), and the few answers each platform's folder gives it. For the services only;
// the program uses File.h, AtomicFile.h and PathMapping.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/WinTypes.h"

namespace fsx::platform {

// The Win32 error code (ERROR_*) of an error as the platform's calls report it: errno on POSIX,
// the code itself on Windows.
DWORD Win32ErrorOf(int platformError);

// CFileException's cause of a Win32 error code.
int FileExceptionCause(DWORD code);

// The platform path of a file to be replaced; none, with the Win32 code and the reason, where
// no file may be written (an unreachable path, a read-only drive, a root).
std::optional<std::filesystem::path> WritablePath(std::string_view windowsPath, DWORD& code,
                                                  std::string& error);

}  // namespace fsx::platform
