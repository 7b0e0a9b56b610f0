// Reading a report file whole, for the tools that take one.
#pragma once

#include <string>

namespace fsx::tools {

// False, with a reason in error, when the path is no readable regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace fsx::tools
