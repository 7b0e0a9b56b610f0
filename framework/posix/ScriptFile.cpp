#include "framework/ScriptFile.h"

#include "framework/posix/DescriptorRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fsx::platform {

// Reads the whole script file, or says why not. A pipe is a script too (--script <(...)); a
// folder is not, and its read error is reported here rather than thrown by a stream.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        why = "it is a folder";
        return false;
    }
    return ReadToEndAndClose(fd, text, why);
}

bool StandardInputIsTerminal() { return ::isatty(0) != 0; }

bool StandardInputCanHoldScript() {
    struct stat st {};
    return ::fstat(0, &st) == 0 &&
           (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

}  // namespace fsx::platform
