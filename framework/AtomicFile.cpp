/*
 * Replaces a file's content by writing a temporary file in the same folder and renaming it over
 * the target. The entry for Windows paths resolves the path, refuses unreachable, read-only and
 * root ones, and hands the POSIX path to the other function. Both answer false with a reason in
 * error.
 */
#include "framework/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "framework/PathMapping.h"

namespace fsx::platform {

bool ReplacePosixFileWhole(const std::filesystem::path& path, std::string_view bytes,
                           std::string& error) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::string pattern = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the name it chose into this buffer, which the later unlink and rename then
    // use.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The error number comes in as a value because close and unlink may change errno.
    auto fail = [&](int e) {
        ::close(fd);
        ::unlink(name.data());
        error = std::strerror(e);
        return false;
    };
    struct stat st {};
    mode_t mode = 0666;
    // An existing file's mode carries over; a new file gets 0666 less the umask, which is 0644 for
    // a umask of 022.
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0) return fail(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    // The fail helper is not used from here on, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(name.data());
        error = std::strerror(e);
        return false;
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(name.data());
        error = std::strerror(e);
        return false;
    }
    return true;
}

bool ReplaceFileWhole(std::string_view windowsPath, std::string_view bytes, std::string& error) {
    ResolveResult r = Paths().Resolve(windowsPath);
    if (!r.path) {
        error = "the path cannot be reached";
        return false;
    }
    if (r.path->readOnly) {
        error = "the drive is read-only";
        return false;
    }
    if (r.path->isRoot) {
        error = "the path names a root";
        return false;
    }
    return ReplacePosixFileWhole(r.path->posix, bytes, error);
}

}  // namespace fsx::platform
