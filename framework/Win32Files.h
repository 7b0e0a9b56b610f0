// The Win32 and shell file-system functions, on Windows paths (PathMapping.h) in code page
// 932. Failures set the thread's last error (GetLastError) to the Win32 code.
#pragma once

#include "framework/WinTypes.h"

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
inline constexpr DWORD ERROR_WRITE_PROTECT = 19;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
inline constexpr DWORD ERROR_BAD_NETPATH = 53;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_DIRECTORY = 267;

DWORD GetLastError();
void SetLastError(DWORD error);

inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
inline constexpr UINT DRIVE_CDROM = 5;
inline constexpr UINT DRIVE_RAMDISK = 6;

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

// The temporary folder with a final backslash ("Z:\tmp\"); answers its length, or the size
// needed (with the terminator) when the buffer is too small.
DWORD GetTempPathA(DWORD size, char* buffer);
// The type of a root ("C:\", "C:", "\\server\share\"; null: the current directory's).
UINT GetDriveTypeA(const char* root);
BOOL CreateDirectoryA(const char* path, void* securityAttributes);
BOOL RemoveDirectoryA(const char* path);
BOOL DeleteFileA(const char* path);
// Renames; with MOVEFILE_REPLACE_EXISTING an existing target is replaced in one step.
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
DWORD GetFileAttributesA(const char* path);
// The current directory (without a final backslash, except for a root); answers as
// GetTempPathA. Relative paths everywhere are taken from it.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);

// Shell path functions.
BOOL PathFileExistsA(const char* path);
BOOL PathIsDirectoryA(const char* path);
// Cuts the path to its root ("C:\", "\\server\share"); FALSE when it has none.
BOOL PathStripToRootA(char* path);
// The part after the root, or null when the path has no root.
const char* PathSkipRootA(const char* path);
char* PathSkipRootA(char* path);

// The runtime's access test: mode 0 exists, 2 write, 4 read, 6 read and write. A drive or share
// root is writable when its mapped folder exists and it is not mapped read-only. 0 or -1.
int _access(const char* path, int mode);
