/*
 * Implements Win32 file and path calls on POSIX. Calls that touch the disk first turn the Windows
 * path into a POSIX one through Paths(), then make the system call and translate a failed errno
 * into a per-thread last error. Calls that change something also refuse paths mapped read-only
 * before they reach the disk. The root functions work on the text of the path alone, and _access
 * reports through errno as the C runtime does.
 */
#include "framework/Win32Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "framework/FileAttributes.h"
#include "framework/PathMapping.h"
#include "framework/cp932/Cp932.h"
#include "framework/posix/PosixErrors.h"

namespace {

// Kept per thread, so a failure on one thread does not overwrite the code another thread is about
// to read.
thread_local DWORD g_lastError = 0;

using fsx::platform::Paths;
using fsx::platform::ResolvedPath;

// The returned pointer points into holder, so the caller must keep holder alive and unchanged
// while using it. On null the last error is already set.
const ResolvedPath* Resolve(const char* path, fsx::platform::ResolveResult& holder) {
    holder = Paths().Resolve(path != nullptr ? path : "");
    if (!holder.path) {
        SetLastError(holder.error);
        return nullptr;
    }
    return &*holder.path;
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// A path that is to be changed: resolved, and refused on a drive or share mapped read-only.
const ResolvedPath* ResolveWritable(const char* path, fsx::platform::ResolveResult& holder) {
    const ResolvedPath* r = Resolve(path, holder);
    if (r != nullptr && r->readOnly) {
        SetLastError(ERROR_WRITE_PROTECT);
        return nullptr;
    }
    return r;
}

// ENOENT does not tell whether the file itself or a folder above it is missing, so the caller
// passes the code that suits its operation.
BOOL FailErrno(int error, DWORD missing = ERROR_FILE_NOT_FOUND) {
    DWORD code = fsx::platform::Win32ErrorFromErrno(error);
    if (error == ENOENT) code = missing;
    SetLastError(code);
    return FALSE;
}

// On success returns the length without the terminator, otherwise the size needed with it: "C:\"
// gives 3 with a buffer of 4, but 4 with a buffer of 3. Empty text returns 0 and leaves buffer and
// last error alone, so callers set the error beforehand.
DWORD CopyOut(const std::string& text, DWORD size, char* buffer) {
    if (text.empty()) return 0;
    if (buffer == nullptr || text.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<DWORD>(text.size() + 1);
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<DWORD>(text.size());
}

// The length of the path's root ("C:\" 3, "\\server\share\" with its backslash, "\" 1), or
// 0 when it has none.
std::size_t RootLength(std::string_view p, bool withShareBackslash) {
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        std::size_t server = fsx::cp932::FindChar(p, '\\', 2);
        // A server index of 2 means an empty server name, as in "\\\x". For "\\srv\pub\x" server
        // is 5 and share is 9, so the result is 10 with the share's backslash and 9 without.
        if (server == std::string_view::npos || server == 2) return 0;
        std::size_t share = fsx::cp932::FindChar(p, '\\', server + 1);
        if (share == std::string_view::npos) return p.size();
        return withShareBackslash ? share + 1 : share;
    }
    if (p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
        p[2] == '\\')
        return 3;
    if (!p.empty() && p[0] == '\\') return 1;
    return 0;
}

}  // namespace

DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD error) { g_lastError = error; }

DWORD GetTempPathA(DWORD size, char* buffer) {
    std::string folder = Paths().TempFolder();
    if (folder.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
    return CopyOut(folder, size, buffer);
}

UINT GetDriveTypeA(const char* root) { return Paths().DriveType(root != nullptr ? root : ""); }

BOOL CreateDirectoryA(const char* path, void*) {
    fsx::platform::ResolveResult holder;
    const ResolvedPath* r = ResolveWritable(path, holder);
    if (r == nullptr) return FALSE;
    if (r->isRoot) return Fail(ERROR_ACCESS_DENIED);
    // mkdir creates the last component itself, so ENOENT here points to a missing parent folder.
    if (::mkdir(r->posix.c_str(), 0777) != 0) return FailErrno(errno, ERROR_PATH_NOT_FOUND);
    return TRUE;
}

BOOL RemoveDirectoryA(const char* path) {
    fsx::platform::ResolveResult holder;
    const ResolvedPath* r = ResolveWritable(path, holder);
    if (r == nullptr) return FALSE;
    if (r->isRoot) return Fail(ERROR_ACCESS_DENIED);
    if (::rmdir(r->posix.c_str()) != 0) {
        // The general mapping would turn ENOTDIR into ERROR_PATH_NOT_FOUND, though here the path
        // may well exist and be a file.
        if (errno == ENOTDIR) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
        return FailErrno(errno);
    }
    return TRUE;
}

BOOL DeleteFileA(const char* path) {
    fsx::platform::ResolveResult holder;
    const ResolvedPath* r = ResolveWritable(path, holder);
    if (r == nullptr) return FALSE;
    struct stat st {};
    // lstat examines a symbolic link itself, which is also what unlink removes, not its target.
    if (::lstat(r->posix.c_str(), &st) != 0) return FailErrno(errno);
    // unlink goes by the permissions of the folder, not of the file, so the read-only attribute
    // has to be enforced here.
    if (S_ISDIR(st.st_mode) || fsx::platform::HasReadOnlyAttribute(st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(r->posix.c_str()) != 0) return FailErrno(errno);
    return TRUE;
}

BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
    fsx::platform::ResolveResult h1, h2;
    const ResolvedPath* a = Resolve(from, h1);
    if (a == nullptr) return FALSE;
    const ResolvedPath* b = Resolve(to, h2);
    if (b == nullptr) return FALSE;
    // A move also removes the source entry, so both sides must be writable.
    if (a->readOnly || b->readOnly) return Fail(ERROR_WRITE_PROTECT);
    struct stat st {};
    if (::lstat(a->posix.c_str(), &st) != 0) return FailErrno(errno);
    // rename replaces an existing target without asking, so the flag and the target's attribute
    // must be checked first.
    if (::lstat(b->posix.c_str(), &st) == 0) {
        if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (fsx::platform::HasReadOnlyAttribute(st)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    // The source was found above, so ENOENT now most likely means that the target's folder is
    // missing.
    if (::rename(a->posix.c_str(), b->posix.c_str()) != 0)
        return FailErrno(errno, ERROR_PATH_NOT_FOUND);
    return TRUE;
}

DWORD GetFileAttributesA(const char* path) {
    fsx::platform::ResolveResult holder;
    const ResolvedPath* r = Resolve(path, holder);
    if (r == nullptr) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (::stat(r->posix.c_str(), &st) != 0) {
        FailErrno(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Folders return early and carry neither the archive nor the read-only bit, even on a drive
    // mapped read-only.
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    DWORD a = FILE_ATTRIBUTE_ARCHIVE;
    if (r->readOnly || fsx::platform::HasReadOnlyAttribute(st)) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
    const std::string& current = Paths().CurrentDirectory();
    if (current.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
    return CopyOut(current, size, buffer);
}

BOOL SetCurrentDirectoryA(const char* path) {
    if (!Paths().SetCurrentDirectory(path != nullptr ? path : "")) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL PathFileExistsA(const char* path) {
    fsx::platform::ResolveResult holder;
    const ResolvedPath* r = Resolve(path, holder);
    if (r == nullptr) return FALSE;
    struct stat st {};
    return ::stat(r->posix.c_str(), &st) == 0 ? TRUE : FALSE;
}

BOOL PathIsDirectoryA(const char* path) {
    fsx::platform::ResolveResult holder;
    const ResolvedPath* r = Resolve(path, holder);
    if (r == nullptr) return FALSE;
    struct stat st {};
    return ::stat(r->posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

BOOL PathStripToRootA(char* path) {
    if (path == nullptr) return FALSE;
    // Cuts in place: "C:\a\b" becomes "C:\", and "\\srv\pub\x" becomes "\\srv\pub" without a
    // closing backslash. The length is at most that of the string, so the write stays inside it.
    std::size_t n = RootLength(path, false);
    if (n == 0) return FALSE;
    path[n] = '\0';
    return TRUE;
}

const char* PathSkipRootA(const char* path) {
    if (path == nullptr) return nullptr;
    std::size_t n = RootLength(path, true);
    if (n == 0) return nullptr;
    return path + n;
}

char* PathSkipRootA(char* path) {
    // The cast to const selects the other overload; without it the function would call itself
    // forever.
    return const_cast<char*>(PathSkipRootA(static_cast<const char*>(path)));
}

int _access(const char* path, int mode) {
    fsx::platform::ResolveResult holder;
    const ResolvedPath* r = Resolve(path, holder);
    if (r == nullptr) {
        errno = ENOENT;
        return -1;
    }
    struct stat st {};
    if (::stat(r->posix.c_str(), &st) != 0) {
        errno = ENOENT;
        return -1;
    }
    // Bit 2 asks for write access; with other modes it is enough that the path exists.
    if ((mode & 2) != 0) {
        // Permission bits count for files only (the read-only attribute); a root or folder is
        // writable unless its drive is mapped read-only.
        if (r->readOnly || fsx::platform::HasReadOnlyAttribute(st)) {
            errno = EACCES;
            return -1;
        }
    }
    return 0;
}
