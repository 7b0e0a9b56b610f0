#include "src/dialogs/OutputDestination.h"

#include <vector>

#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"
#include "host/ClFileMgr.h"
#include "src/dialogs/PathRules.h"

namespace fsx::dialogs {

namespace {

bool AccessibleForReadAndWrite(const std::string& root) { return _access(root.c_str(), 6) == 0; }

}  // namespace

std::string DefaultOutputText() {
    const char* hostFolder = ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Output);
    std::string folder = hostFolder ? hostFolder : "";
    if (folder.empty()) {
        std::vector<char> buffer(kPathBufferSize, '\0');
        const DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length > 0 && length < buffer.size()) folder.assign(buffer.data(), length);
        if (!folder.empty() && !cp932::EndsWithBackslash(folder)) {
            const bool endsDoubleByte = cp932::IsTrailByte(folder, folder.size() - 1);
            if (endsDoubleByte || folder.size() < kMaxPath) folder += '\\';
        }
    }
    return folder + "*.xml";
}

bool CheckDrive(std::string_view path) {
    if (path.starts_with("\\\\")) {
        // \\server\share\...: the share ends at the first backslash after the server's.
        const std::size_t serverEnd = cp932::FindChar(path, '\\', 3);
        if (serverEnd == std::string_view::npos) return false;
        const std::size_t shareEnd = cp932::FindChar(path, '\\', serverEnd + 1);
        if (shareEnd == std::string_view::npos) return false;
        const std::string share(path.substr(0, shareEnd));
        return !share.empty() && AccessibleForReadAndWrite(share);
    }
    if (HasDoubleBackslash(path)) return false;
    if (path.empty()) return false;
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return false;
    const std::string root = std::string(1, letter) + ":\\";
    switch (GetDriveTypeA(root.c_str())) {
        case DRIVE_UNKNOWN:
        case DRIVE_CDROM:
        case DRIVE_RAMDISK:
            return false;
        case DRIVE_REMOVABLE:
        case DRIVE_FIXED:
        case DRIVE_REMOTE:
            return AccessibleForReadAndWrite(root);
        default:  // no root directory, or a type of the future
            return true;
    }
}

bool PathExists(std::string_view path) { return PathFileExistsA(std::string(path).c_str()) != 0; }

bool IsFolder(std::string_view path) { return PathIsDirectoryA(std::string(path).c_str()) != 0; }

}  // namespace fsx::dialogs
