#include "framework/win32/Api.h"

// clang-format off
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <objbase.h>
#include <io.h>
#include <fcntl.h>
// clang-format on

#include <vector>

namespace fsx::win32 {

namespace {

// FILETIME counts steps of 100 ns since 1601, so dividing by 10,000,000 gives seconds and the
// subtraction moves the start to 1970: 116444736000000000 ticks give 0. Parts of a second are
// dropped.
std::int64_t UnixSeconds(const FILETIME& t) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    // A zero time means that the file system keeps none; without this line it would come out as
    // -11644473600.
    if (ticks == 0) return 0;
    return static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL;
}

// A string answer of an API that takes a buffer and its size and answers the length, or the
// size needed when the buffer is too small.
template <class F>
std::optional<std::string> Sized(F call) {
    std::vector<char> buffer(MAX_PATH + 1);
    // The value may grow between two calls, as when another thread changes the current directory,
    // so the size asked for is tried again, four calls at most. Example: a path of 299 characters
    // answers 300 for the first 261 bytes, the buffer becomes 301, and the second call answers
    // 299, which fits.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::nullopt;
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(n + 1);
    }
    return std::nullopt;
}

}  // namespace

// This value is not null, so a failed OpenFile has to be compared with it and not with nullptr.
Handle InvalidHandle() { return INVALID_HANDLE_VALUE; }
std::uint32_t LastError() { return ::GetLastError(); }
void SetLastErrorCode(std::uint32_t error) { ::SetLastError(error); }

// The layer's own bits are translated one by one because their values differ from the system's;
// access 3 becomes GENERIC_READ | GENERIC_WRITE. Share bits left out make other opens that need
// them fail while this handle is open.
Handle OpenFile(const char* path, std::uint32_t access, std::uint32_t share,
                Disposition disposition) {
    DWORD a = 0;
    if (access & kRead) a |= GENERIC_READ;
    if (access & kWrite) a |= GENERIC_WRITE;
    DWORD s = 0;
    if (share & kShareRead) s |= FILE_SHARE_READ;
    if (share & kShareWrite) s |= FILE_SHARE_WRITE;
    if (share & kShareDelete) s |= FILE_SHARE_DELETE;
    DWORD d = OPEN_EXISTING;
    switch (disposition) {
        case Disposition::openExisting:
            d = OPEN_EXISTING;
            break;
        case Disposition::openAlways:
            d = OPEN_ALWAYS;
            break;
        case Disposition::createAlways:
            d = CREATE_ALWAYS;
            break;
        case Disposition::createNew:
            d = CREATE_NEW;
            break;
        case Disposition::truncateExisting:
            d = TRUNCATE_EXISTING;
            break;
    }
    return ::CreateFileA(path, a, s, nullptr, d, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Close(Handle h) { return ::CloseHandle(h) != 0; }

bool Read(Handle h, void* buffer, std::uint32_t count, std::uint32_t& done) {
    // DWORD is a different type from std::uint32_t, so the count goes through a local; done is set
    // on failure too.
    DWORD n = 0;
    const bool ok = ::ReadFile(h, buffer, count, &n, nullptr) != 0;
    done = n;
    return ok;
}

bool Write(Handle h, const void* buffer, std::uint32_t count, std::uint32_t& done) {
    DWORD n = 0;
    const bool ok = ::WriteFile(h, buffer, count, &n, nullptr) != 0;
    done = n;
    return ok;
}

// The start comes from the OVERLAPPED structure, split into two halves: offset 0x100000005 gives
// OffsetHigh 1 and Offset 5.
bool ReadAt(Handle h, void* buffer, std::uint32_t count, std::uint64_t offset,
            std::uint32_t& done) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const bool ok = ::ReadFile(h, buffer, count, &n, &o) != 0;
    done = n;
    // With an offset given, a read that starts at or past the end fails with ERROR_HANDLE_EOF,
    // where a plain read succeeds with 0 bytes. Both answer true with done 0 here.
    return ok || ::GetLastError() == ERROR_HANDLE_EOF;
}

// Goes on after a short write until all bytes are out. A count of 0 is true without a call; after
// false, a first part may already be in the file.
bool WriteAt(Handle h, const void* buffer, std::uint32_t count, std::uint64_t offset) {
    const auto* in = static_cast<const char*>(buffer);
    while (count > 0) {
        OVERLAPPED o{};
        o.Offset = static_cast<DWORD>(offset);
        o.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD n = 0;
        // A write that succeeds with 0 bytes counts as failure, or the loop would never end.
        if (!::WriteFile(h, in, count, &n, &o) || n == 0) return false;
        in += n;
        count -= n;
        offset += n;
    }
    return true;
}

bool Flush(Handle h) { return ::FlushFileBuffers(h) != 0; }

bool Seek(Handle h, std::int64_t offset, int whence, std::uint64_t& position) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER result;
    // A whence other than 1 or 2 counts as the beginning.
    const DWORD method = whence == 1 ? FILE_CURRENT : whence == 2 ? FILE_END : FILE_BEGIN;
    if (!::SetFilePointerEx(h, distance, &result, method)) return false;
    position = static_cast<std::uint64_t>(result.QuadPart);
    return true;
}

bool Size(Handle h, std::uint64_t& size) {
    LARGE_INTEGER s;
    if (!::GetFileSizeEx(h, &s)) return false;
    size = static_cast<std::uint64_t>(s.QuadPart);
    return true;
}

// SetEndOfFile cuts or extends at the file pointer, so the pointer is noted, moved to size and put
// back. It may then stand past the end: at 500 in a file cut to 100, it returns to 500.
bool Truncate(Handle h, std::uint64_t size) {
    std::uint64_t position = 0;
    if (!Seek(h, 0, 1, position)) return false;
    std::uint64_t ignored = 0;
    if (!Seek(h, static_cast<std::int64_t>(size), 0, ignored) || !::SetEndOfFile(h)) return false;
    return Seek(h, static_cast<std::int64_t>(position), 0, ignored);
}

// The range starts at 0 and has the greatest length, so it also covers bytes appended later.
bool Lock(Handle h, bool wait) {
    OVERLAPPED o{};
    DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return ::LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &o) != 0;
}

// The range has to be the very one that Lock took, since Windows does not release part of a lock.
bool Unlock(Handle h) {
    OVERLAPPED o{};
    return ::UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &o) != 0;
}

bool Info(Handle h, FileInfo& info) {
    info.disk = ::GetFileType(h) == FILE_TYPE_DISK;
    // A pipe or device is a success with only disk set; the other fields keep what the caller put
    // there.
    if (!info.disk) return true;
    BY_HANDLE_FILE_INFORMATION i;
    if (!::GetFileInformationByHandle(h, &i)) return false;
    info.attributes = i.dwFileAttributes;
    info.size = (static_cast<std::uint64_t>(i.nFileSizeHigh) << 32) | i.nFileSizeLow;
    info.ctime = UnixSeconds(i.ftCreationTime);
    info.mtime = UnixSeconds(i.ftLastWriteTime);
    info.atime = UnixSeconds(i.ftLastAccessTime);
    info.links = i.nNumberOfLinks;
    return true;
}

// Leaves links and disk untouched, so their defaults hold only in a fresh FileInfo.
bool PathInfo(const char* path, FileInfo& info) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &d)) return false;
    info.attributes = d.dwFileAttributes;
    info.size = (static_cast<std::uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    info.ctime = UnixSeconds(d.ftCreationTime);
    info.mtime = UnixSeconds(d.ftLastWriteTime);
    info.atime = UnixSeconds(d.ftLastAccessTime);
    return true;
}

int DescriptorOf(Handle h) { return ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY); }
// The handle is still the descriptor's: CloseDescriptor ends both, and Close must not be called on
// it as well.
Handle HandleOf(int descriptor) { return reinterpret_cast<Handle>(::_get_osfhandle(descriptor)); }
bool CloseDescriptor(int descriptor) { return ::_close(descriptor) == 0; }

std::uint32_t FileAttributes(const char* path) { return ::GetFileAttributesA(path); }
bool SetAttributes(const char* path, std::uint32_t attributes) {
    return ::SetFileAttributesA(path, attributes) != 0;
}
bool CreateFolder(const char* path) { return ::CreateDirectoryA(path, nullptr) != 0; }
bool RemoveFolder(const char* path) { return ::RemoveDirectoryA(path) != 0; }
bool RemoveFile(const char* path) { return ::DeleteFileA(path) != 0; }
bool Rename(const char* from, const char* to, std::uint32_t flags) {
    return ::MoveFileExA(from, to, flags) != 0;
}
std::uint32_t DriveType(const char* root) { return ::GetDriveTypeA(root); }

std::optional<std::string> TempPath() {
    return Sized([](char* b, DWORD n) { return ::GetTempPathA(n, b); });
}
std::optional<std::string> CurrentDirectory() {
    return Sized([](char* b, DWORD n) { return ::GetCurrentDirectoryA(n, b); });
}
bool ChangeDirectory(const char* path) { return ::SetCurrentDirectoryA(path) != 0; }
std::optional<std::string> FullPath(const char* path) {
    return Sized([path](char* b, DWORD n) { return ::GetFullPathNameA(path, n, b, nullptr); });
}

// Sized does not fit here, because a short buffer answers its own size and not the size needed.
// The buffer doubles instead, from 261 to 8352 bytes over six attempts.
std::optional<std::string> ModuleFileName() {
    std::vector<char> buffer(MAX_PATH + 1);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const DWORD n =
            ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::nullopt;
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);  // cut off: answers the size given
    }
    return std::nullopt;
}

std::optional<std::string> FolderPath(int csidl) {
    char buffer[MAX_PATH + 1];
    if (::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK)
        return std::nullopt;
    return std::string(buffer);
}

const char* CommandLine() { return ::GetCommandLineA(); }
bool StripToRoot(char* path) { return ::PathStripToRootA(path) != 0; }
// Answers a pointer into the given path, valid only as long as that path is.
const char* SkipRoot(const char* path) { return ::PathSkipRootA(path); }

bool ListFiles(const std::string& folder, const char* pattern,
               void (*each)(const std::string& name, void* context), void* context) {
    WIN32_FIND_DATAA data;
    // The two are joined as they are, so folder has to end with its separator.
    const std::string query = folder + pattern;
    HANDLE find = ::FindFirstFileA(query.c_str(), &data);
    // No match is a success without a call of each; a folder that does not exist gives another
    // error and answers false.
    if (find == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        // The name is a temporary string, so each has to copy what it keeps.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) each(data.cFileName, context);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return true;
}

void* GlobalAllocate(std::uint32_t flags, std::size_t bytes) { return ::GlobalAlloc(flags, bytes); }
void* GlobalLockBlock(void* block) { return ::GlobalLock(block); }
// GlobalUnlock also answers 0 when the last lock is released, with NO_ERROR as the error; false
// alone is therefore no proof of failure.
bool GlobalUnlockBlock(void* block) { return ::GlobalUnlock(block) != 0; }
// Null means that the block was freed; a failure gives the block back.
void* GlobalFreeBlock(void* block) { return ::GlobalFree(block); }
std::size_t GlobalBlockSize(void* block) { return ::GlobalSize(block); }
void* TaskMemAllocate(std::size_t bytes) { return ::CoTaskMemAlloc(bytes); }
void TaskMemFree(void* block) { ::CoTaskMemFree(block); }

std::uint32_t ProcessId() { return ::GetCurrentProcessId(); }
bool ProcessRuns(std::uint32_t id) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return runs;
}
bool IsTerminal(int descriptor) { return ::_isatty(descriptor) != 0; }

bool StandardInputIsFileOrPipe() {
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return false;
    const DWORD type = ::GetFileType(in);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

namespace {
HWND Window(Handle window) { return static_cast<HWND>(window); }
}  // namespace

bool IsWindow(Handle window) { return window != nullptr && ::IsWindow(Window(window)) != 0; }

std::uint32_t WindowProcess(Handle window) {
    DWORD process = 0;
    if (::GetWindowThreadProcessId(Window(window), &process) == 0) return 0;
    return process;
}

bool EnableWindow(Handle window, bool enable) {
    ::EnableWindow(Window(window),
                   enable ? TRUE : FALSE);  // answers the earlier state, not success
    // The window's existence stands in for success.
    return IsWindow(window);
}

bool SetForegroundWindow(Handle window) { return ::SetForegroundWindow(Window(window)) != 0; }

bool UnderWine() {
    // Looked up once and kept, as the answer cannot change while the process runs; Wine's ntdll
    // exports this name and that of Windows does not.
    static const bool wine = [] {
        HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
        return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

bool SetParent(Handle child, Handle parent) {
    // Windows of this same process are re-parented in the ordinary way under Wine too. For the
    // others, the error is cleared first because SetWindowLongPtrA answers the earlier owner, and
    // 0 is a valid answer for a window that had none.
    if (parent != nullptr && UnderWine() && WindowProcess(parent) != ProcessId()) {
        ::SetLastError(0);
        ::SetWindowLongPtrA(Window(child), GWLP_HWNDPARENT,
                            reinterpret_cast<LONG_PTR>(Window(parent)));
        return ::GetLastError() == 0;
    }
    // Back to the desktop: an owner that Wine was given instead goes too.
    if (parent == nullptr && UnderWine()) ::SetWindowLongPtrA(Window(child), GWLP_HWNDPARENT, 0);
    return ::SetParent(Window(child), Window(parent)) != nullptr;
}

// True means that the message was queued, not that the window has handled it.
bool PostWindowMessage(Handle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    return ::PostMessageA(Window(window), message, static_cast<WPARAM>(wParam),
                          static_cast<LPARAM>(lParam)) != 0;
}

}  // namespace fsx::win32
