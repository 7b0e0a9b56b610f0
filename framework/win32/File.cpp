// CFile on Windows: CreateFileA with the sharing modes the flags ask for; the system keeps them
// among all processes. The file is held as a runtime descriptor over its handle.
#include "framework/File.h"

#include <algorithm>

#include "framework/PlatformCommon.h"
#include "framework/Win32Files.h"
#include "framework/win32/Api.h"

namespace {

using fsx::win32::Handle;

bool Reads(UINT access) { return access == CFile::modeRead || access == CFile::modeReadWrite; }
bool Writes(UINT access) { return access == CFile::modeWrite || access == CFile::modeReadWrite; }

// The flags say what is denied, Windows wants what is allowed, so each case is turned round:
// denying writes leaves reads shared.
std::uint32_t ShareOf(UINT flags) {
    switch (flags & 0x70) {
        case CFile::shareDenyWrite:
            return fsx::win32::kShareRead;
        case CFile::shareDenyRead:
            return fsx::win32::kShareWrite;
        case CFile::shareDenyNone:
            return fsx::win32::kShareRead | fsx::win32::kShareWrite;
        default:
            return 0;  // exclusive, compatibility mode
    }
}

}  // namespace

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
    // A file still open is let go through Abort, not Close, so its pending bytes are not drained
    // to it first.
    Abort();
    const UINT access = flags & 0x3;
    std::uint32_t a = 0;
    if (Reads(access)) a |= fsx::win32::kRead;
    if (Writes(access)) a |= fsx::win32::kWrite;
    auto disposition = fsx::win32::Disposition::openExisting;
    // modeNoTruncate counts only together with modeCreate. Without modeCreate the file must exist
    // and keeps its content.
    if (flags & modeCreate)
        disposition = (flags & modeNoTruncate) ? fsx::win32::Disposition::openAlways
                                               : fsx::win32::Disposition::createAlways;
    const char* p = path != nullptr ? path : "";
    Handle h = fsx::win32::OpenFile(p, a, ShareOf(flags), disposition);
    if (h == fsx::win32::InvalidHandle()) {
        // Read at once, before another call can change it. Open reports failure by FALSE and the
        // optional exception object; it does not throw the error.
        const DWORD code = GetLastError();
        if (error != nullptr) {
            error->m_cause = fsx::platform::FileExceptionCause(code);
            error->m_lOsError = static_cast<LONG>(code);
            error->m_strFileName = p;
        }
        return FALSE;
    }
    const int fd = fsx::win32::DescriptorOf(h);
    if (fd < 0) {
        // No descriptor has taken the handle over, so it is closed here. After success, closing
        // the descriptor closes the handle.
        fsx::win32::Close(h);
        if (error != nullptr) *error = CFileException(CFileException::tooManyOpenFiles, -1, p);
        return FALSE;
    }
    fd_ = fd;
    flags_ = flags;
    // The full path keeps later error reports right even if the current directory changes.
    path_ = fsx::win32::FullPath(p).value_or(p);
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (fd_ < 0) throw CFileException(CFileException::invalidFile, -1, path_);
    if (!Reads(flags_ & 0x3))
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, path_);
    // Buffered bytes belong before the read position. Unless they go out first, the read would
    // start too early in the file.
    Drain();
    UINT done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        std::uint32_t n = 0;
        if (!fsx::win32::Read(fsx::win32::HandleOf(fd_), out + done, count - done, n)) {
            Throw(static_cast<int>(GetLastError()));
        }
        // End of file is no error: the caller gets a short count.
        if (n == 0) break;
        done += n;
    }
    return done;
}

void CFile::WriteThrough(const char* data, std::size_t count) {
    if (fd_ < 0) throw CFileException(CFileException::invalidFile, -1, path_);
    std::size_t done = 0;
    while (done < count) {
        std::uint32_t n = 0;
        // The system call takes a 32-bit count, so larger data goes out in pieces of at most 1
        // GiB.
        const auto chunk =
            static_cast<std::uint32_t>(std::min<std::size_t>(count - done, 1u << 30));
        if (!fsx::win32::Write(fsx::win32::HandleOf(fd_), data + done, chunk, n) || n == 0) {
            Throw(static_cast<int>(GetLastError()));
        }
        done += n;
    }
}

void CFile::Flush() {
    Drain();
    // A file opened only for reading is skipped, because Windows refuses to flush a handle without
    // write access.
    if (fd_ >= 0 && Writes(flags_ & 0x3) && !fsx::win32::Flush(fsx::win32::HandleOf(fd_))) {
        Throw(static_cast<int>(GetLastError()));
    }
}

void CFile::Abort() {
    DropBuffer();
    if (fd_ < 0) return;
    fsx::win32::CloseDescriptor(fd_);
    fd_ = -1;
}

void CFile::Close() {
    if (fd_ < 0) return;
    try {
        Drain();
    } catch (CFileException&) {
        // The descriptor is released even when the last buffered bytes cannot be written; the
        // caller still gets the exception.
        Abort();
        throw;
    }
    const bool ok = fsx::win32::CloseDescriptor(fd_);
    fd_ = -1;
    if (!ok) Throw(static_cast<int>(GetLastError()));
}

// Length and position count the bytes in the buffer as written.
ULONGLONG CFile::GetLength() const {
    std::uint64_t size = 0;
    if (fd_ < 0 || !fsx::win32::Size(fsx::win32::HandleOf(fd_), size)) return 0;
    if (buffer_.empty()) return size;
    // The larger end wins. With 100 bytes on disk, the handle at 90 and 20 buffered, the length is
    // 110; with the handle at 10 it stays 100.
    const ULONGLONG reached = GetPosition();
    return reached > size ? reached : size;
}

ULONGLONG CFile::GetPosition() const {
    std::uint64_t p = 0;
    if (fd_ < 0 || !fsx::win32::Seek(fsx::win32::HandleOf(fd_), 0, current, p)) return 0;
    return p + buffer_.size();
}

ULONGLONG CFile::Seek(std::int64_t offset, UINT from) {
    if (fd_ < 0) throw CFileException(CFileException::invalidFile, -1, path_);
    // Pending bytes must land at the old position, and an offset from the current position must
    // count them.
    Drain();
    std::uint64_t p = 0;
    if (!fsx::win32::Seek(fsx::win32::HandleOf(fd_), offset, static_cast<int>(from), p)) {
        throw CFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, path_);
    }
    return p;
}

BOOL CFile::GetStatus(const char* path, CFileStatus& status) {
    fsx::win32::FileInfo info;
    if (path == nullptr || !fsx::win32::PathInfo(path, info)) return FALSE;
    status.m_ctime = info.ctime;
    status.m_mtime = info.mtime;
    status.m_atime = info.atime;
    status.m_size = info.size;
    // The field is one byte wide, so attributes above the low eight bits are dropped.
    status.m_attribute = static_cast<BYTE>(info.attributes & 0xFF);
    status.m_szFullName = fsx::win32::FullPath(path).value_or(path);
    return TRUE;
}

namespace fsx::platform {

// Platform errors are already Windows codes here, so only the type changes.
DWORD Win32ErrorOf(int platformError) { return static_cast<DWORD>(platformError); }

}  // namespace fsx::platform
