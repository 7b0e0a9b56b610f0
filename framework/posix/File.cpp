/*
 * Implements CFile over a POSIX descriptor and imitates Windows sharing modes within the process.
 * Open maps the Windows path, opens the descriptor and compares the request with a table of
 * current opens; Close and Abort take the entry out again. Bytes may wait in a write buffer ahead
 * of the descriptor's offset, so reads, seeks and flushes drain it first, while length and
 * position add it in. Open reports failure through its result, the exception object and the last
 * error, whereas reading, writing and seeking throw.
 */
#include "framework/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <utility>
#include <vector>

#include "framework/FileAttributes.h"
#include "framework/PathMapping.h"
#include "framework/PlatformCommon.h"
#include "framework/Win32Files.h"
#include "framework/posix/PosixErrors.h"

namespace {

// The opens of this process, by file, with their access and sharing.
struct OpenEntry {
    const CFile* file;
    UINT access;  // modeRead, modeWrite, modeReadWrite
    UINT share;   // shareExclusive ... shareDenyNone
};
using FileKey = std::pair<std::uint64_t, std::uint64_t>;
// Device and inode make the key, so two paths or hard links to one file meet in the same list.
std::map<FileKey, std::vector<OpenEntry>>& OpenFiles() {
    static std::map<FileKey, std::vector<OpenEntry>> files;
    return files;
}

// Takes the two access bits alone; flags with modeCreate still in them would match neither mode.
bool Reads(UINT access) { return access == CFile::modeRead || access == CFile::modeReadWrite; }
bool Writes(UINT access) { return access == CFile::modeWrite || access == CFile::modeReadWrite; }
bool DeniesRead(UINT share) {
    return share == CFile::shareCompat || share == CFile::shareExclusive ||
           share == CFile::shareDenyRead;
}
bool DeniesWrite(UINT share) {
    return share == CFile::shareCompat || share == CFile::shareExclusive ||
           share == CFile::shareDenyWrite;
}

// Sharing must agree both ways: the earlier open must allow the new access, and the new one must
// allow what the earlier holds. A file open with modeRead and shareDenyNone still refuses a new
// modeRead with shareDenyRead, through the third test.
bool Conflicts(const OpenEntry& a, UINT access, UINT share) {
    return (Reads(access) && DeniesRead(a.share)) || (Writes(access) && DeniesWrite(a.share)) ||
           (Reads(a.access) && DeniesRead(share)) || (Writes(a.access) && DeniesWrite(share));
}

void Fill(CFileException* error, DWORD code, const char* path) {
    // Set before the null test, so callers that pass no exception object still get the code.
    SetLastError(code);
    if (error == nullptr) return;
    error->m_cause = fsx::platform::FileExceptionCause(code);
    error->m_lOsError = static_cast<LONG>(code);
    error->m_strFileName = path != nullptr ? path : "";
}

BOOL StatusOf(const fsx::platform::ResolvedPath& r, CFileStatus& status) {
    struct stat st {};
    if (::stat(r.posix.c_str(), &st) != 0) return FALSE;
    status.m_ctime = st.st_ctime;
    status.m_mtime = st.st_mtime;
    status.m_atime = st.st_atime;
    status.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    BYTE attribute = 0;
    if (S_ISDIR(st.st_mode))
        attribute |= FILE_ATTRIBUTE_DIRECTORY;
    else if (r.readOnly || fsx::platform::HasReadOnlyAttribute(st))
        attribute |= FILE_ATTRIBUTE_READONLY;
    status.m_attribute = attribute;
    status.m_szFullName = r.windows;
    return TRUE;
}

}  // namespace

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
    // Reusing an open object goes through Abort, which does not drain the buffer as Close does.
    if (fd_ >= 0) Abort();
    fsx::platform::ResolveResult r = fsx::platform::Paths().Resolve(path != nullptr ? path : "");
    if (!r.path) {
        Fill(error, r.error, path);
        return FALSE;
    }
    UINT access = flags & 0x3;
    UINT share = flags & 0x70;
    bool create = (flags & modeCreate) != 0;
    if ((Writes(access) || create) && r.path->readOnly) {
        Fill(error, ERROR_WRITE_PROTECT, path);
        return FALSE;
    }
    if (r.path->isRoot) {
        Fill(error, ERROR_ACCESS_DENIED, path);
        return FALSE;
    }
    struct stat existing {};
    if ((Writes(access) || create) && ::stat(r.path->posix.c_str(), &existing) == 0 &&
        fsx::platform::HasReadOnlyAttribute(existing)) {
        Fill(error, ERROR_ACCESS_DENIED, path);
        return FALSE;
    }
    int mode = access == modeWrite ? O_WRONLY : access == modeReadWrite ? O_RDWR : O_RDONLY;
    if (create) mode |= O_CREAT;
    // A file that is only read must be a regular file, and is opened without waiting: a named
    // pipe in its place would keep the open (and every read) waiting for a writer for good.
    const bool readOnly = !Writes(access) && !create;
    if (readOnly) mode |= O_NONBLOCK;
    int fd = ::open(r.path->posix.c_str(), mode | O_CLOEXEC, 0666);
    if (fd < 0) {
        DWORD code = fsx::platform::Win32ErrorFromErrno(errno);
        // With O_CREAT a missing file is no error, so ENOENT here points to a missing folder.
        if (errno == ENOENT && create) code = ERROR_PATH_NOT_FOUND;
        Fill(error, code, path);
        return FALSE;
    }
    struct stat st {};
    // The checks use the opened descriptor, so they describe the file actually held, whatever the
    // path names by now. Blocking mode is restored once the file is known to be regular.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (readOnly && !S_ISREG(st.st_mode)) ||
        (readOnly && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
        ::close(fd);
        Fill(error, ERROR_ACCESS_DENIED, path);
        return FALSE;
    }
    FileKey key{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    auto& opens = OpenFiles()[key];
    for (const OpenEntry& other : opens)
        if (Conflicts(other, access, share)) {
            ::close(fd);
            Fill(error, ERROR_SHARING_VIOLATION, path);
            return FALSE;
        }
    // Emptying comes after the sharing test, so that a refused open leaves the file alone.
    if (create && (flags & modeNoTruncate) == 0 && ::ftruncate(fd, 0) != 0) {
        DWORD code = fsx::platform::Win32ErrorFromErrno(errno);
        ::close(fd);
        Fill(error, code, path);
        return FALSE;
    }
    // Registered after the last check, so a refused open leaves no entry for this object behind.
    opens.push_back({this, access, share});
    fd_ = fd;
    flags_ = flags;
    path_ = r.path->windows;
    shareKey_[0] = key.first;
    shareKey_[1] = key.second;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (fd_ < 0) throw CFileException(CFileException::invalidFile, -1, path_);
    if (!Reads(flags_ & 0x3))
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, path_);
    // Waiting bytes belong at the descriptor's current offset, which the read moves, so they have
    // to go out first.
    Drain();
    UINT done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Throw(errno);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::WriteThrough(const char* data, std::size_t count) {
    if (fd_ < 0) throw CFileException(CFileException::invalidFile, -1, path_);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Throw(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void CFile::Flush() {
    Drain();
    // EINVAL is passed over, as fsync gives it for descriptors that cannot be synchronised.
    if (fd_ >= 0 && Writes(flags_ & 0x3) && ::fsync(fd_) != 0 && errno != EINVAL) Throw(errno);
}

namespace {
// Matches by object address and drops the list with its last entry; an unknown key or object is
// ignored.
void Unshare(const CFile* file, const std::uint64_t key[2]) {
    auto it = OpenFiles().find(FileKey{key[0], key[1]});
    if (it == OpenFiles().end()) return;
    auto& v = it->second;
    for (auto e = v.begin(); e != v.end(); ++e)
        if (e->file == file) {
            v.erase(e);
            break;
        }
    if (v.empty()) OpenFiles().erase(it);
}
}  // namespace

void CFile::Abort() {
    DropBuffer();
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    Unshare(this, shareKey_);
}

void CFile::Close() {
    if (fd_ < 0) return;
    // A failed drain still ends with the descriptor closed and the share entry gone, and the
    // caller gets the original exception.
    try {
        Drain();
    } catch (CFileException&) {
        Abort();
        throw;
    }
    int result = ::close(fd_);
    // errno is saved here because Unshare may change it. fd_ is already -1 when Throw runs, so a
    // second Close does nothing.
    int error = errno;
    fd_ = -1;
    Unshare(this, shareKey_);
    if (result != 0 && error != EINTR) Throw(error);
}

// Length and position count the bytes in the buffer as written.
ULONGLONG CFile::GetLength() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    const auto size = static_cast<ULONGLONG>(st.st_size);
    if (buffer_.empty()) return size;
    // Waiting bytes may overwrite or extend: at offset 90 of a 100-byte file, 20 of them give a
    // length of 110, while at offset 10 it stays 100.
    const ULONGLONG reached = GetPosition();
    return reached > size ? reached : size;
}

ULONGLONG CFile::GetPosition() const {
    if (fd_ < 0) return 0;
    off_t p = ::lseek(fd_, 0, SEEK_CUR);
    return p < 0 ? 0 : static_cast<ULONGLONG>(p) + buffer_.size();
}

ULONGLONG CFile::Seek(std::int64_t offset, UINT from) {
    if (fd_ < 0) throw CFileException(CFileException::invalidFile, -1, path_);
    // Waiting bytes must reach the file at the old offset before it moves. A from value other than
    // current or end counts from the start.
    Drain();
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t p = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (p < 0) throw CFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, path_);
    return static_cast<ULONGLONG>(p);
}

BOOL CFile::GetStatus(const char* path, CFileStatus& status) {
    fsx::platform::ResolveResult r = fsx::platform::Paths().Resolve(path != nullptr ? path : "");
    if (!r.path) return FALSE;
    return StatusOf(*r.path, status);
}
