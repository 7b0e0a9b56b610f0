// Text rules for output and settings paths: code page 932 byte strings of at most 260 bytes.
//
// Every search for a separator and every test of a last character steps over double-byte
// characters, so that a second byte 0x5C (as in 表 or ソ) is never taken for a backslash. These
// functions look at the text only; the ones that ask the file system are in OutputDestination.h
// and FolderChain.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fsx::dialogs {

// Longest path the program works with, in bytes, and the size of a path buffer.
inline constexpr std::size_t kMaxPath = 260;
inline constexpr std::size_t kPathBufferSize = kMaxPath + 1;

// Folder part (up to and including the last backslash, empty when there is none) and file part
// (after it; the whole text when there is none).
struct PathParts {
    std::string folder;
    std::string file;
};
PathParts SplitAtLastBackslash(std::string_view path);
// The same split at the last colon (used when a path has no backslash).
PathParts SplitAtLastColon(std::string_view path);

// True when the text holds a double backslash at or after position from (positions of
// single-byte characters, double-byte characters stepped over).
bool HasDoubleBackslash(std::string_view path, std::size_t from = 0);

// False for a path with a doubled backslash (after the leading two of a network path) or with
// one of / : , ; * ? " > < | after its drive (after the first colon, or after the two leading
// backslashes of a network path).
bool CheckInvalidChars(std::string_view path);

// Appends a backslash unless the path already ends with one. Fails for an empty path, and when
// the result would not fit a buffer of capacity bytes (terminator included).
bool AddTrailingBackslash(std::string& path, std::size_t capacity);

// Drive and directory of the path (a last component without a following backslash is dropped),
// ending with a backslash when anything was dropped.
std::string FolderNormalForm(std::string_view path);

// Compares two code page 932 texts, ignoring the case of single-byte ASCII letters only.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace fsx::dialogs
