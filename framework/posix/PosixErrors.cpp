/*
 * Turns the errno of a failed POSIX call into the nearest Win32 error code through one switch,
 * which Win32ErrorOf forwards to; several errno values share a code, so the mapping cannot be
 * reversed.
 */
#include "framework/posix/PosixErrors.h"

#include <unistd.h>

#include <cerrno>

#include "framework/PlatformCommon.h"
#include "framework/Win32Files.h"

namespace fsx::platform {

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EBUSY:
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        default:
            // An errno without its own case still becomes a failure code, so a failed call is not
            // mistaken for ERROR_SUCCESS.
            return ERROR_ACCESS_DENIED;
    }
}

DWORD Win32ErrorOf(int platformError) { return Win32ErrorFromErrno(platformError); }

}  // namespace fsx::platform
