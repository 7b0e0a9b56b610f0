// Replacing a file whole or not at all: the bytes go to a new file beside it, which is synced
// and then renamed over the old one, so that a reader sees the old file or the new one, never a
// part.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fsx::platform {

// On a Windows path (code page 932, mapped; a read-only drive refuses). False, with a reason
// (UTF-8) in error, when the file could not be replaced; the old file is then unchanged.
bool ReplaceFileWhole(std::string_view windowsPath, std::string_view bytes, std::string& error);
// The same on a POSIX path.
bool ReplacePosixFileWhole(const std::filesystem::path& path, std::string_view bytes,
                           std::string& error);

}  // namespace fsx::platform
