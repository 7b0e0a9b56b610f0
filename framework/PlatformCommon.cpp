// The platform-free part of the platform services: CFile's write buffer and exceptions,
// CReplacingFile over FileReplacement, and the process's path mapping. Each platform's folder
// supplies the calls that differ (PlatformCommon.h).
#include "framework/PlatformCommon.h"

#include "framework/AtomicFile.h"
#include "framework/File.h"
#include "framework/PathMapping.h"
#include "framework/Win32Files.h"

namespace fsx::platform {

// Codes without a case of their own become genericException, so callers also pass the code itself
// into the exception to keep the detail.
int FileExceptionCause(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
            return CFileException::fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return CFileException::badPath;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return CFileException::accessDenied;
        case ERROR_SHARING_VIOLATION:
            return CFileException::sharingViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return CFileException::diskFull;
        default:
            return CFileException::genericException;
    }
}

// The checks run in order, and the first that fails decides the code: the root of a read-only
// drive gives ERROR_WRITE_PROTECT, not ERROR_ACCESS_DENIED. On success code and error are left as
// the caller set them.
std::optional<std::filesystem::path> WritablePath(std::string_view windowsPath, DWORD& code,
                                                  std::string& error) {
    ResolveResult r = Paths().Resolve(windowsPath);
    if (!r.path) {
        code = r.error;
        error = "the path cannot be reached";
        return std::nullopt;
    }
    if (r.path->readOnly) {
        code = ERROR_WRITE_PROTECT;
        error = "the drive is read-only";
        return std::nullopt;
    }
    if (r.path->isRoot) {
        code = ERROR_ACCESS_DENIED;
        error = "the path names a root";
        return std::nullopt;
    }
    return r.path->posix;
}

namespace {

// Answers a reference to the pointer, so that Paths reads the override and ScopedPathMapping
// replaces it through the same function.
PathMapping*& Override() {
    static PathMapping* current = nullptr;
    return current;
}

}  // namespace

// An override wins over the process's mapping. The latter is built at the first call made without
// an override, and that is when it takes the current directory from the process.
PathMapping& Paths() {
    if (Override() != nullptr) return *Override();
    static PathMapping process;
    return process;
}

// previous_ takes the old override before the body replaces it, which lets scopes nest.
ScopedPathMapping::ScopedPathMapping(PathMapping mapping) : previous_(Override()) {
    Override() = new PathMapping(std::move(mapping));
}

// Frees whichever override is current, so scopes must end in the reverse order of their creation.
// References obtained from Paths() during the scope dangle afterwards.
ScopedPathMapping::~ScopedPathMapping() {
    delete Override();
    Override() = previous_;
}

PathMapping& ScopedPathMapping::Get() { return *Override(); }

}  // namespace fsx::platform

using fsx::platform::FileExceptionCause;

namespace {

bool Writes(UINT access) { return access == CFile::modeWrite || access == CFile::modeReadWrite; }

}  // namespace

// CFile

CFile::CFile() = default;

// When this throws, ~CFile does not run, as the object was never fully constructed.
CFile::CFile(const char* path, UINT flags) {
    CFileException e;
    if (!Open(path, flags, &e)) throw e;
}

CFile::~CFile() { Abort(); }

// The last error and the exception carry the same code, so callers may look at either.
void CFile::Throw(int error) const {
    const DWORD code = fsx::platform::Win32ErrorOf(error);
    SetLastError(code);
    throw CFileException(FileExceptionCause(code), static_cast<LONG>(code), path_);
}

void CFile::Write(const void* buffer, UINT count) {
    if (fd_ < 0) throw CFileException(CFileException::invalidFile, -1, path_);
    // The low two bits of the flags hold the access mode; a file opened for reading is refused
    // before anything reaches the buffer.
    if (!Writes(flags_ & 0x3))
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, path_);
    WriteBuffered(static_cast<const char*>(buffer), count);
}

// Keeps the bytes in order: whatever is buffered goes out before a block that bypasses the buffer.
// With a limit of 8 and 6 bytes held, 3 more drain the 6 and are then buffered; a block of 8
// drains the 6 and is written directly. A limit of 0 turns buffering off.
void CFile::WriteBuffered(const char* data, std::size_t count) {
    if (bufferLimit_ == 0) {
        WriteThrough(data, count);
        return;
    }
    if (buffer_.size() + count > bufferLimit_) Drain();
    if (count >= bufferLimit_) {
        WriteThrough(data, count);
        return;
    }
    buffer_.insert(buffer_.end(), data, data + count);
}

void CFile::Drain() {
    if (buffer_.empty()) return;
    try {
        WriteThrough(buffer_.data(), buffer_.size());
    } catch (CFileException&) {
        // The bytes are dropped on failure too; otherwise a later drain would write them a second
        // time, after a part of them may already have gone out.
        buffer_.clear();
        throw;
    }
    buffer_.clear();
}

// Draining comes first because the buffer is emptied below. If the drain throws, the old limit
// stays in force.
void CFile::SetWriteBuffer(std::size_t bytes) {
    Drain();
    bufferLimit_ = bytes;
    buffer_.clear();
    buffer_.shrink_to_fit();
    buffer_.reserve(bytes);
}

BOOL CFile::GetStatus(CFileStatus& status) const { return GetStatus(path_.c_str(), status); }

void CFile::Rename(const char* oldPath, const char* newPath) {
    if (!MoveFileExA(oldPath, newPath, 0)) {
        DWORD code = GetLastError();
        throw CFileException(FileExceptionCause(code), static_cast<LONG>(code),
                             oldPath != nullptr ? oldPath : "");
    }
}

void CFile::Remove(const char* path) {
    if (!DeleteFileA(path)) {
        DWORD code = GetLastError();
        throw CFileException(FileExceptionCause(code), static_cast<LONG>(code),
                             path != nullptr ? path : "");
    }
}

// CReplacingFile

namespace {

// The last error is set even when the caller passed no exception object. Causes are coarser than
// those of FileExceptionCause: an unreachable path is genericException here, and only the code
// tells it apart.
void FillError(CFileException* error, DWORD code, const std::string& path) {
    SetLastError(code);
    if (error == nullptr) return;
    *error = CFileException(code == ERROR_WRITE_PROTECT || code == ERROR_ACCESS_DENIED
                                ? CFileException::accessDenied
                            : code == ERROR_DISK_FULL ? CFileException::diskFull
                                                      : CFileException::genericException,
                            static_cast<LONG>(code), path);
}

}  // namespace

// Leaving scope without Commit discards the new file. The call is needed here because ~CFile,
// running later, can reach only CFile's own Abort.
CReplacingFile::~CReplacingFile() { Abort(); }

BOOL CReplacingFile::Open(const char* path, UINT flags, CFileException* error) {
    // A replacement still pending from an earlier Open is given up first, even if this Open then
    // fails.
    Abort();
    windowsPath_ = path != nullptr ? path : "";
    // Only the report's open (create or empty, write only) is a replacement.
    if ((flags & (modeCreate | modeNoTruncate | 0x3)) != (modeCreate | modeWrite)) {
        FillError(error, ERROR_INVALID_PARAMETER, windowsPath_);
        return FALSE;
    }
    DWORD code = 0;
    std::string reason;
    const std::optional<std::filesystem::path> target =
        fsx::platform::WritablePath(windowsPath_, code, reason);
    if (!target) {
        FillError(error, code, windowsPath_);
        return FALSE;
    }
    if (!replacement_.Begin(*target, reason)) {
        FillError(error, fsx::platform::Win32ErrorOf(replacement_.Errno()), windowsPath_);
        return FALSE;
    }
    // Set only after Begin succeeded, so Write after a failed Open throws invalidFile.
    open_ = true;
    return TRUE;
}

UINT CReplacingFile::Read(void*, UINT) {
    throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, windowsPath_);
}

void CReplacingFile::Write(const void* buffer, UINT count) {
    if (!open_) throw CFileException(CFileException::invalidFile, -1, windowsPath_);
    WriteBuffered(static_cast<const char*>(buffer), count);
}

// Receives both drained buffers and blocks too large to buffer. A full disk gets its own cause, so
// the caller can tell it from other failures.
void CReplacingFile::WriteThrough(const char* data, std::size_t count) {
    std::string reason;
    if (!replacement_.Write(std::string_view(data, count), reason)) {
        const DWORD code = fsx::platform::Win32ErrorOf(replacement_.Errno());
        SetLastError(code);
        throw CFileException(code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL
                                 ? CFileException::diskFull
                                 : CFileException::genericException,
                             static_cast<LONG>(code), windowsPath_);
    }
}

void CReplacingFile::Flush() {
    // Buffered bytes must reach the replacement before Sync, or the sync would not cover them.
    if (open_) Drain();
    if (!open_) return;
    // The replacement's own sync: a commit right after it need not sync again.
    std::string reason;
    if (!replacement_.Sync(reason)) {
        const DWORD code = fsx::platform::Win32ErrorOf(replacement_.Errno());
        SetLastError(code);
        throw CFileException(CFileException::hardIO, static_cast<LONG>(code), windowsPath_);
    }
}

// The written file waits for Commit; without one it goes with the object.
void CReplacingFile::Close() {
    if (!open_) return;
    // Cleared before the drain, so the object counts as closed even when Drain throws.
    open_ = false;
    Drain();
}

// Buffered bytes are dropped, not drained, since the file they belong to is being abandoned. Also
// runs with nothing open, from Open on a fresh object and from the destructor.
void CReplacingFile::Abort() {
    DropBuffer();
    replacement_.Abandon();
    open_ = false;
}

// The usual order is Open, Write, Close, Commit; Close may be left out, as Commit then does it.
BOOL CReplacingFile::Commit(CFileException* error) {
    // Tests the descriptor instead of open_, because Close clears open_ while the replacement
    // still waits to be committed.
    if (replacement_.Descriptor() < 0) {
        FillError(error, ERROR_INVALID_PARAMETER, windowsPath_);
        return FALSE;
    }
    if (open_) {
        try {
            Close();
        } catch (CFileException& e) {
            if (error != nullptr) *error = e;
            // The last buffered bytes could not be written, so the incomplete file is given up and
            // does not replace the target.
            Abort();
            return FALSE;
        }
    }
    std::string reason;
    if (!replacement_.Commit(reason)) {
        FillError(error, fsx::platform::Win32ErrorOf(replacement_.Errno()), windowsPath_);
        return FALSE;
    }
    return TRUE;
}
