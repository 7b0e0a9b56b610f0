// The Win32 error code (ERROR_*) of a POSIX errno, for the file services.
#pragma once

#include "framework/WinTypes.h"

namespace fsx::platform {

DWORD Win32ErrorFromErrno(int error);

}  // namespace fsx::platform
