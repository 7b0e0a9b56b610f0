/*
 * Reads, writes, resizes and measures an open file by its runtime descriptor, going through the
 * Windows handle behind it on each call and taking the position from the caller.
 */
#include "framework/DescriptorIo.h"

#include "framework/win32/Api.h"

namespace fsx::platform {

namespace {
constexpr std::uint32_t kErrorDiskFull = 112;
constexpr std::uint32_t kErrorHandleDiskFull = 39;
}  // namespace

std::optional<std::size_t> ReadAt(int fd, void* buffer, std::size_t count, std::uint64_t offset) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        std::uint32_t n = 0;
        if (!win32::ReadAt(win32::HandleOf(fd), out + done,
                           static_cast<std::uint32_t>(count - done), offset + done, n)) {
            return std::nullopt;
        }
        // End of file: the count so far is returned, possibly 0, while a failure gives no value.
        if (n == 0) break;
        done += n;
    }
    return done;
}

bool WriteAt(int fd, const void* buffer, std::size_t count, std::uint64_t offset, bool& diskFull) {
    diskFull = false;
    if (win32::WriteAt(win32::HandleOf(fd), buffer, static_cast<std::uint32_t>(count), offset))
        return true;
    const std::uint32_t code = win32::LastError();
    // Lets the caller tell a full disk, reported under either code, from other failures.
    diskFull = code == kErrorDiskFull || code == kErrorHandleDiskFull;
    return false;
}

bool TruncateAt(int fd, std::uint64_t size) { return win32::Truncate(win32::HandleOf(fd), size); }

std::optional<std::uint64_t> SizeOf(int fd) {
    std::uint64_t size = 0;
    if (!win32::Size(win32::HandleOf(fd), size)) return std::nullopt;
    return size;
}

}  // namespace fsx::platform
