#include "src/dialogs/FolderChain.h"

#include <string>
#include <vector>

#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"
#include "src/dialogs/OutputDestination.h"
#include "src/dialogs/PathRules.h"

namespace fsx::dialogs {

namespace {

bool IsExistingFolder(const std::string& level) { return IsFolder(FolderNormalForm(level)); }

// Removes the levels made by this call, deepest first, stopping at the first that cannot go.
// Each was empty when made and only deeper levels of the same call were put into it.
void RemoveCreatedLevels(const std::vector<std::string>& created) {
    for (auto level = created.rbegin(); level != created.rend(); ++level) {
        if (!IsExistingFolder(*level)) continue;
        if (!RemoveDirectoryA(level->c_str())) return;
    }
}

}  // namespace

bool CreateFolderChain(std::string_view folderPath) {
    if (folderPath.empty()) return false;
    std::string path = FolderNormalForm(folderPath);
    if (path.empty()) return false;
    if (!cp932::EndsWithBackslash(path)) {
        if (path.size() >= kMaxPath) return false;
        path += '\\';
    }

    const char* restStart = PathSkipRootA(path.c_str());
    if (restStart == nullptr) return false;
    if (path.size() >= kPathBufferSize) return false;
    const std::string rest(restStart);
    std::vector<char> rootBuffer(path.begin(), path.end());
    rootBuffer.push_back('\0');
    if (!PathStripToRootA(rootBuffer.data())) return false;
    std::string root(rootBuffer.data());
    if (!AddTrailingBackslash(root, kPathBufferSize)) return false;

    std::vector<std::string> created;
    for (std::size_t i = 0; i < rest.size();) {
        const bool lead = cp932::IsLeadByte(static_cast<unsigned char>(rest[i]));
        if (!lead && rest[i] == '\\') {
            std::string level = root + rest.substr(0, i);
            if (!AddTrailingBackslash(level, kPathBufferSize)) {
                RemoveCreatedLevels(created);
                return false;
            }
            if (!IsExistingFolder(level)) {
                if (!CreateDirectoryA(level.c_str(), nullptr)) {
                    RemoveCreatedLevels(created);
                    return false;
                }
                created.push_back(level);
            }
        }
        i += lead && i + 1 < rest.size() ? 2 : 1;
    }
    return true;
}

}  // namespace fsx::dialogs
