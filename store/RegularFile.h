// Files that the store tools read whole: the store file and the import document.
//
// A named pipe, a device or a folder in their place is refused with an error instead of being
// opened for good: the file is opened without blocking, and only a regular file is read.
#pragma once

#include <string>

namespace fsx::store {

// Empty when path names a regular file that can be opened for reading, else why not
// ("is a directory", "is not a regular file", or the system's reason).
std::string RegularFileProblem(const std::string& path);

// The whole content of the regular file at path. Throws StoreError ("PATH: reason").
std::string ReadRegularFile(const std::string& path);

}  // namespace fsx::store
