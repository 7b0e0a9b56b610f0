#include "framework/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "framework/FileAttributes.h"
#include "framework/PathMapping.h"
#include "framework/PlatformCommon.h"
#include "framework/Win32Files.h"
#include "framework/posix/PosixErrors.h"

namespace fsx::platform {
namespace {

constexpr std::string_view kNamePrefix = "~FsExport-";
constexpr std::string_view kNameSuffix = ".tmp";
constexpr int kLinkLimit = 40;  // as the kernel's own limit of a chain of links
constexpr int kNameAttempts = 100;

bool g_useUnnamed = true;
std::function<std::string()>& NameSource() {
    static std::function<std::string()> source;
    return source;
}

std::string RandomPart() {
    if (NameSource()) return NameSource()();
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[10];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Without the kernel's source, the clock still makes a clash unlikely; a clash is
            // retried anyway.
            const auto t = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
            for (std::size_t i = got; i < sizeof bytes; ++i)
                bytes[i] = static_cast<unsigned char>(t >> (8 * (i % 8)));
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    std::string part;
    for (unsigned char b : bytes) part += kAlphabet[b % (sizeof kAlphabet - 1)];
    return part;
}

std::string NewName() {
    return std::string(kNamePrefix) + std::to_string(::getpid()) + "-" + RandomPart() +
           std::string(kNameSuffix);
}

// The process number in a new file's name, or none when the name is not of that kind.
std::optional<pid_t> WriterOf(std::string_view name) {
    if (name.size() <= kNamePrefix.size() + kNameSuffix.size() ||
        name.substr(0, kNamePrefix.size()) != kNamePrefix ||
        name.substr(name.size() - kNameSuffix.size()) != kNameSuffix) {
        return std::nullopt;
    }
    name.remove_prefix(kNamePrefix.size());
    name.remove_suffix(kNameSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == name.size()) {
        return std::nullopt;
    }
    pid_t pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1)) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
    }
    if (pid <= 0) return std::nullopt;
    return pid;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The file that path names once its links are followed; the last link of a chain that names
// nothing gives the path it names. Errno on failure.
int FollowLinks(const std::filesystem::path& path, std::filesystem::path& target) {
    target = path;
    for (int i = 0; i < kLinkLimit; ++i) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        std::string text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(target.c_str(), text.data(), text.size());
            if (n < 0) return errno;
            if (static_cast<std::size_t>(n) < text.size()) {
                text.resize(static_cast<std::size_t>(n));
                break;
            }
            text.resize(text.size() * 2);
        }
        const std::filesystem::path next(text);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return ELOOP;
}

int SyncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    int result = 0;
    // Some file systems cannot sync a folder; they say so with EINVAL.
    if (::fsync(dir) != 0 && errno != EINVAL) result = errno;
    ::close(dir);
    return result;
}

int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A new, unnamed file in the folder, or -1 (errno EOPNOTSUPP when the file system has none).
int OpenUnnamed(const std::filesystem::path& folder) {
#ifdef O_TMPFILE
    if (g_useUnnamed) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
#else
    (void)folder;
#endif
    errno = EOPNOTSUPP;
    return -1;
}

// Gives the unnamed file behind fd a new name in the folder; errno on failure.
int LinkUnnamed(int fd, const std::filesystem::path& folder, std::filesystem::path& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = folder / NewName();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        int error = errno;
        if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
            // Without /proc the descriptor itself is linked, which needs the privilege to do so.
            if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
            error = errno;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

}  // namespace

void UseUnnamedReplacementFiles(bool use) { g_useUnnamed = use; }

void SetReplacementNameSource(std::function<std::string()> source) {
    NameSource() = std::move(source);
}

void RemoveDeadReplacementFiles(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<pid_t> writer = WriterOf(entry->d_name);
        if (!writer || *writer == ::getpid()) continue;
        // A process of that number may be the writer (on this machine): leave its file.
        if (::kill(*writer, 0) == 0 || errno != ESRCH) continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        // The writer holds its lock until it ends, wherever it runs; a free lock and no
        // process prove it gone. The name must still be the file that was tested.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Fail(int error, std::string& text) {
    errno_ = error;
    text = std::strerror(error);
    return false;
}

bool FileReplacement::Begin(const std::filesystem::path& path, std::string& error) {
    Abandon();
    inPlace_ = false;
    existed_ = false;
    synced_ = false;
    if (const int e = FollowLinks(path, target_); e != 0) return Fail(e, error);
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0) {
        existed_ = true;
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR, error);
        // The read-only attribute refuses the replacement, for root too.
        if (HasReadOnlyAttribute(st)) return Fail(EACCES, error);
        mode_ = st.st_mode & 07777;
        owner_ = st.st_uid;
        group_ = st.st_gid;
        inPlace_ = S_ISREG(st.st_mode) && st.st_nlink > 1;
    } else if (errno != ENOENT) {
        return Fail(errno, error);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_ = 0666 & ~mask;
    }
    const std::filesystem::path folder = FolderOf(target_);
    if (inPlace_) {
        fd_ = ::open(target_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened {};
        if (fd_ < 0) return Fail(errno, error);
        if (::fstat(fd_, &opened) != 0 || opened.st_dev != st.st_dev ||
            opened.st_ino != st.st_ino || ::ftruncate(fd_, 0) != 0 ||
            ::fcntl(fd_, F_SETFL, 0) != 0) {
            const int e = errno != 0 ? errno : EAGAIN;
            ::close(fd_);
            fd_ = -1;
            return Fail(e, error);
        }
        return true;
    }
    RemoveDeadReplacementFiles(folder);
    fd_ = OpenUnnamed(folder);
    if (fd_ < 0 && errno == EOPNOTSUPP) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            temporary_ = folder / NewName();
            fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0600);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        if (fd_ < 0) temporary_.clear();
    }
    if (fd_ < 0) return Fail(errno, error);
    // Held until the descriptor closes, also by a crash: it tells a later run that the writer
    // of a named new file is alive.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    return true;
}

bool FileReplacement::Write(std::string_view bytes, std::string& error) {
    if (fd_ < 0) return Fail(EBADF, error);
    synced_ = false;
    if (const int e = WriteAll(fd_, bytes); e != 0) return Fail(e, error);
    return true;
}

bool FileReplacement::Sync(std::string& error) {
    if (fd_ < 0) return Fail(EBADF, error);
    if (!inPlace_) {
        if (existed_ && ::fchown(fd_, owner_, group_) != 0) {
            // Another owner is the privileged part; the group may still be one of ours.
            (void)::fchown(fd_, static_cast<uid_t>(-1), group_);
        }
        if (::fchmod(fd_, mode_) != 0) return Fail(errno, error);
    }
    if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(errno, error);
    synced_ = true;
    return true;
}

bool FileReplacement::Commit(std::string& error) {
    if (fd_ < 0) return Fail(EBADF, error);
    auto fail = [&](int e) {
        Abandon();
        return Fail(e, error);
    };
    if (!synced_ && !Sync(error)) {
        Abandon();
        return false;
    }
    const std::filesystem::path folder = FolderOf(target_);
    if (!inPlace_ && temporary_.empty()) {
        if (const int e = LinkUnnamed(fd_, folder, temporary_); e != 0) {
            temporary_.clear();
            return fail(e);
        }
    }
    // The new file is renamed while its lock is held, so that no one takes it for a leftover.
    if (!inPlace_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
    temporary_.clear();
    const int closing = ::close(fd_);
    fd_ = -1;
    if (closing != 0 && errno != EINTR) return Fail(errno, error);
    if (inPlace_) return true;
    if (const int e = SyncFolder(folder); e != 0) return Fail(e, error);
    return true;
}

void FileReplacement::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool ReplacePosixFileWhole(const std::filesystem::path& path, std::string_view bytes,
                           std::string& error) {
    FileReplacement replacement;
    return replacement.Begin(path, error) && replacement.Write(bytes, error) &&
           replacement.Commit(error);
}

namespace {

// The whole content of the regular file open on fd; none on a read error.
std::optional<std::string> ReadAll(int fd) {
    std::string content;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) return content;
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

// Opens a file for reading without waiting on a pipe or device; -1 with errno, ENODEV for a
// file that is not a regular file.
int OpenRegular(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        errno = ENODEV;
        return -1;
    }
    return fd;
}

class LockFile {
  public:
    ~LockFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Acquire(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd_ < 0) return errno;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return ENODEV;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
            if (errno != EWOULDBLOCK && errno != EINTR) return errno;
            if (std::chrono::steady_clock::now() >= deadline) return ETIMEDOUT;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

  private:
    int fd_ = -1;
};

}  // namespace

bool ReplaceFileWhole(std::string_view windowsPath, std::string_view bytes, std::string& error) {
    DWORD code = 0;
    const std::optional<std::filesystem::path> path = WritablePath(windowsPath, code, error);
    return path && ReplacePosixFileWhole(*path, bytes, error);
}

bool UpdateFileWhole(std::string_view windowsPath, const FileUpdate& update,
                     std::chrono::milliseconds lockTimeout, std::string& error) {
    DWORD code = 0;
    const std::optional<std::filesystem::path> path = WritablePath(windowsPath, code, error);
    if (!path) return false;
    std::filesystem::path target;
    if (const int e = FollowLinks(*path, target); e != 0) {
        error = std::strerror(e);
        return false;
    }
    LockFile lock;
    if (const int e = lock.Acquire(target.string() + ".lock", lockTimeout); e != 0) {
        error = e == ETIMEDOUT ? "the file is locked by another process" : std::strerror(e);
        return false;
    }
    std::optional<std::string> old;
    const int fd = OpenRegular(target);
    if (fd >= 0) {
        old = ReadAll(fd);
        ::close(fd);
        if (!old) {
            error = "the file cannot be read";
            return false;
        }
    } else if (errno != ENOENT) {
        // Never replace a file that could not be read, or a pipe or device in its place.
        error = errno == ENODEV ? "not a regular file" : std::strerror(errno);
        return false;
    }
    const std::optional<std::string> updated = update(old ? &*old : nullptr);
    if (!updated) {
        error = "nothing to change";
        return false;
    }
    return ReplacePosixFileWhole(target, *updated, error);
}

std::optional<std::string> ReadRegularFile(std::string_view windowsPath) {
    ResolveResult r = Paths().Resolve(windowsPath);
    if (!r.path) return std::nullopt;
    const int fd = OpenRegular(r.path->posix);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content = ReadAll(fd);
    ::close(fd);
    return content;
}

}  // namespace fsx::platform
