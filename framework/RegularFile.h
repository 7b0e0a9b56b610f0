// Files that tools read whole, named as their command line names them (UTF-8; on Windows a
// Windows path in UTF-8): the store file and the import document.
//
// A named pipe, a device or a folder in their place is refused with an error instead of being
// opened for good: the file is opened without blocking, and only a regular file is read.
#pragma once

#include <string>

namespace fsx::platform {

// Empty when path names a regular file that can be opened for reading, else why not
// ("is a directory", "is not a regular file", or the system's reason).
std::string RegularFileProblem(const std::string& path);

// The whole content of the regular file at path in text; false with the reason in why.
bool ReadWholeRegularFile(const std::string& path, std::string& text, std::string& why);

}  // namespace fsx::platform
