/*
 * Provides what front ends share: names and default answers for message boxes, the check of a path
 * typed into a save dialog, and a front end for when nobody is there. Button set and icon sit in
 * separate bit fields of one type value, so each function masks out its part first. AbsentPerson
 * takes its box answers from FallbackAnswer.
 */
#include "framework/FrontEnd.h"

#include "framework/PathMapping.h"
#include "framework/Win32Files.h"
#include "framework/WindowModel.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework {

const char* ButtonsName(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK:
            return "ok";
        case MB_OKCANCEL:
            return "okcancel";
        case 2:
            return "abortretryignore";
        case MB_YESNOCANCEL:
            return "yesnocancel";
        case MB_YESNO:
            return "yesno";
        case 5:
            return "retrycancel";
        default:
            return "ok";
    }
}

// A type of 0x34 holds both parts: 0x30 reads as "warning" here, and 4 as "yesno" in ButtonsName.
const char* IconName(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONEXCLAMATION:
            return "warning";
        case MB_ICONQUESTION:
            return "question";
        case MB_ICONINFORMATION:
            return "information";
        case MB_ICONHAND:
            return "error";
        default:
            return "none";
    }
}

bool IsOkOnly(UINT type) { return (type & MB_TYPEMASK) == MB_OK; }

// IDYES is never given, so nothing is agreed to on the person's behalf.
int FallbackAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDNO;
        default:
            return IDCANCEL;
    }
}

SavePathResult ResolveSaveDialogPath(const FileDialogRequest& request, const std::string& typed) {
    SavePathResult r;
    if (typed.empty()) {
        r.error = "no file name given";
        return r;
    }
    std::string path = typed;
    // "C:list" also counts as absolute here. A single leading backslash does not, but the next
    // test still keeps the folder from being put in front.
    bool absolute = path.size() >= 2 && ((path[0] == '\\' && path[1] == '\\') || path[1] == ':');
    if (!absolute && path[0] != '\\' && !request.folder.empty()) {
        std::string folder = request.folder;
        if (!cp932::EndsWithBackslash(folder) && folder.back() != '/') folder += '\\';
        path = folder + path;
    }
    cp932::SplitPath parts = cp932::SplitPathParts(path);
    if (parts.fname.empty() && parts.ext.empty()) {
        r.error = "no file name given";
        return r;
    }
    // With folder "C:\data" and default extension "xml", "list" becomes "C:\data\list.xml", while
    // "list.txt" keeps its own extension.
    if (parts.ext.empty() && !request.defExt.empty()) path += "." + request.defExt;
    platform::ResolveResult resolved = platform::Paths().Resolve(path);
    if (!resolved.path) {
        r.error = "the path cannot be reached";
        return r;
    }
    std::error_code ec;
    // With an error code passed in, a failed lookup answers false instead of throwing and ends in
    // the same reason.
    if (!std::filesystem::is_directory(resolved.path->posix.parent_path(), ec)) {
        r.error = "the folder does not exist";
        return r;
    }
    r.path = resolved.path->windows;
    return r;
}

Input AbsentPerson::NextInput(const DialogWindow& waiting) {
    Input input;
    // A dialog may stay open after Close, so a second request in a row from the same one gets
    // Abandon. The pointer is only compared, never followed, and remembers just the latest dialog.
    if (closed_ == &waiting) {
        input.kind = Input::Kind::Abandon;
    } else {
        closed_ = &waiting;
        input.kind = Input::Kind::Close;
    }
    return input;
}

void AbsentPerson::InputRejected(const DialogWindow&, const std::string&) {}

int AbsentPerson::AnswerMessageBox(const MessageBoxRequest& request) {
    return FallbackAnswer(request.type);
}

std::optional<std::string> AbsentPerson::AnswerFileDialog(const FileDialogRequest&) {
    return std::nullopt;
}

}  // namespace fsx::framework
