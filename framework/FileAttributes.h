// The read-only attribute of a file on POSIX: a regular file whose owner may not write it.
// Windows refuses to open such a file for writing, to replace it and to delete it, for
// administrators too; the file services do the same, so that it holds also when the tests
// run as root.
#pragma once

#include <sys/stat.h>

namespace fsx::platform {

inline bool HasReadOnlyAttribute(const struct stat& st) {
    return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace fsx::platform
