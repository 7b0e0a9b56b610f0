// Whole-file reads of the tools on POSIX.
#include "framework/RegularFile.h"

#include "framework/posix/DescriptorRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fsx::platform {
namespace {

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
int OpenRegular(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // The check looks at the open descriptor and not at the path, so it judges the same file that
    // is read later, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        problem = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

// An empty result means that the path could be opened for reading and is a regular file.
std::string RegularFileProblem(const std::string& path) {
    std::string problem;
    const int fd = OpenRegular(path, problem);
    if (fd >= 0) ::close(fd);
    return problem;
}

bool ReadWholeRegularFile(const std::string& path, std::string& text, std::string& why) {
    const int fd = OpenRegular(path, why);
    if (fd < 0) return false;
    text.clear();
    return ReadToEndAndClose(fd, text, why);
}

// Takes over fd and closes it on success and on failure. It appends to text without clearing it,
// and after a read error the part read so far stays there.
bool ReadToEndAndClose(int fd, std::string& text, std::string& why) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is taken before close, which may change errno.
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace fsx::platform
