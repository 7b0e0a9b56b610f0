// The framework's file-system functions on Windows: the real ones, through the wrapper layer.
#include "framework/Win32Files.h"

#include <cstring>
#include <optional>
#include <string>

#include "framework/win32/Api.h"

namespace {

// Follows the system's convention for text results: with room, the length without the NUL; without
// room, the size needed including it. For the three characters of a drive root, a buffer of 4 is
// filled and gives 3, while a buffer of 3 stays unwritten and gives 4. Missing or empty text gives
// 0 and sets no error here.
DWORD CopyOut(const std::optional<std::string>& text, DWORD size, char* buffer) {
    if (!text || text->empty()) return 0;
    if (buffer == nullptr || text->size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<DWORD>(text->size() + 1);
    }
    std::memcpy(buffer, text->data(), text->size());
    buffer[text->size()] = '\0';
    return static_cast<DWORD>(text->size());
}

BOOL Answer(bool ok) { return ok ? TRUE : FALSE; }

}  // namespace

DWORD GetLastError() { return fsx::win32::LastError(); }
void SetLastError(DWORD error) { fsx::win32::SetLastErrorCode(error); }

DWORD GetTempPathA(DWORD size, char* buffer) {
    return CopyOut(fsx::win32::TempPath(), size, buffer);
}
UINT GetDriveTypeA(const char* root) { return fsx::win32::DriveType(root); }
BOOL CreateDirectoryA(const char* path, void*) { return Answer(fsx::win32::CreateFolder(path)); }
BOOL RemoveDirectoryA(const char* path) { return Answer(fsx::win32::RemoveFolder(path)); }
BOOL DeleteFileA(const char* path) { return Answer(fsx::win32::RemoveFile(path)); }
BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
    return Answer(fsx::win32::Rename(from, to, flags));
}
DWORD GetFileAttributesA(const char* path) { return fsx::win32::FileAttributes(path); }
DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
    return CopyOut(fsx::win32::CurrentDirectory(), size, buffer);
}
BOOL SetCurrentDirectoryA(const char* path) { return Answer(fsx::win32::ChangeDirectory(path)); }

// Null is answered here as not existing and does not reach the wrapper. Folders count as existing
// too.
BOOL PathFileExistsA(const char* path) {
    return Answer(path != nullptr && fsx::win32::FileAttributes(path) != INVALID_FILE_ATTRIBUTES);
}

BOOL PathIsDirectoryA(const char* path) {
    const DWORD a = path != nullptr ? fsx::win32::FileAttributes(path) : INVALID_FILE_ATTRIBUTES;
    // The invalid value has the directory bit set as well, so without the first test a missing
    // path would pass for a folder.
    return Answer(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

BOOL PathStripToRootA(char* path) {
    return Answer(path != nullptr && fsx::win32::StripToRoot(path));
}
const char* PathSkipRootA(const char* path) {
    return path != nullptr ? fsx::win32::SkipRoot(path) : nullptr;
}
char* PathSkipRootA(char* path) {
    // The cast to const selects the other overload; without it this function would call itself
    // without end.
    return const_cast<char*>(PathSkipRootA(static_cast<const char*>(path)));
}

// The runtime's test as Windows answers it: a folder is never read-only for writing; a file is
// when it has the read-only attribute.
int _access(const char* path, int mode) {
    const DWORD a = path != nullptr ? fsx::win32::FileAttributes(path) : INVALID_FILE_ATTRIBUTES;
    if (a == INVALID_FILE_ATTRIBUTES) return -1;
    // Beyond existence only bit 2 of mode, writing, is examined: modes 0 and 4 succeed for
    // whatever has attributes, and mode 6 is judged like mode 2.
    if ((mode & 2) != 0 && (a & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (a & FILE_ATTRIBUTE_READONLY) != 0)
        return -1;
    return 0;
}
