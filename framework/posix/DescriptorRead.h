// Reading an open descriptor to its end, for the POSIX services that read files whole.
#pragma once

#include <string>

namespace fsx::platform {

// Appends what remains to be read from fd to text; false with the system's reason in why. The
// descriptor is closed either way.
bool ReadToEndAndClose(int fd, std::string& text, std::string& why);

}  // namespace fsx::platform
