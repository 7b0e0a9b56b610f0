/*
 * Reads and writes at explicit offsets with pread and pwrite, so the descriptor's own file
 * position is neither used nor moved. Both loops carry on after partial transfers and interrupting
 * signals, and a read failure is told apart from the end of the file.
 */
#include "framework/DescriptorIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fsx::platform {

std::optional<std::size_t> ReadAt(int fd, void* buffer, std::size_t count, std::uint64_t offset) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    // A count below the request means end of file: asking for 100 bytes at offset 40 of a 60-byte
    // file gives 20, not nullopt.
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool WriteAt(int fd, const void* buffer, std::size_t count, std::uint64_t offset, bool& diskFull) {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    // Reset first, so that a failure other than ENOSPC leaves it false.
    diskFull = false;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            diskFull = errno == ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool TruncateAt(int fd, std::uint64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

std::optional<std::uint64_t> SizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace fsx::platform
