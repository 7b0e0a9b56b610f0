// Creation of a missing folder chain, level by level, that never leaves half-made folders.
#pragma once

#include <string_view>

namespace fsx::dialogs {

// Creates every missing level of folderPath (which may end with a file name; it is dropped).
// On failure the folders that this call made are removed again, deepest first, and nothing
// that existed before is touched. True on success.
bool CreateFolderChain(std::string_view folderPath);

}  // namespace fsx::dialogs
