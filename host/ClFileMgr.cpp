/*
 * Answers a folder from the loaded company when it stores one, else from the platform's paths, and
 * keeps each text handed out in the shared state.
 */
#include "host/ClFileMgr.h"

#include "framework/PathMapping.h"
#include "host/HostState.h"

ClFileMgr* ClFileMgr::Inst() {
    static ClFileMgr manager;
    return &manager;
}

const char* ClFileMgr::GetAppFolderPath(_FolderType type) {
    if (type != _FolderType_Output && type != _FolderType_Settings) return "";
    auto& s = fsx::host::detail::TheState();
    std::string folder;
    const auto* stored = s.company ? &s.company->folders : nullptr;
    if (stored != nullptr && stored->count(type) != 0) {
        folder = stored->at(type);
    } else {
        const auto& paths = fsx::platform::Paths();
        folder = type == _FolderType_Output ? paths.DocumentsFolder() : paths.ConfigFolder();
    }
    // Texts handed out stay valid for the program's lifetime: a changed folder is a new text.
    auto& handedOut = s.folderTexts[type];
    // Only the newest text is compared: an unchanged folder adds nothing, while going from A to B
    // and back stores three texts.
    if (handedOut.empty() || handedOut.back() != folder) handedOut.push_back(folder);
    return handedOut.back().c_str();
}
