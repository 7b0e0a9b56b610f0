/*
 * Carries a program's file dialog settings to the session's windows and keeps the path that comes
 * back. The constructor stores its arguments, the program may then change m_ofn, and DoModal
 * gathers both into one request. The name and extension getters cut their results from the stored
 * path, so they mean something only after DoModal has answered IDOK. A separate helper spells out
 * flag bits as names.
 */
#include "framework/FileDialog.h"

#include <cstdio>

#include "framework/Session.h"
#include "framework/Wnd.h"
#include "framework/cp932/Cp932.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : open_(openFileDialog),
      defExt_(defExt != nullptr ? defExt : ""),
      fileName_(fileName != nullptr ? fileName : ""),
      filter_(filter != nullptr ? filter : ""),
      parent_(parent) {
    m_ofn.Flags = flags;
    // Points into this object's own defExt_, so it is good only while that string lives unchanged.
    // A null and an empty argument both end as null.
    m_ofn.lpstrDefExt = defExt_.empty() ? nullptr : defExt_.c_str();
    m_ofn.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
}

INT_PTR CFileDialog::DoModal() {
    fsx::framework::FileDialogRequest request;
    // An owner set in m_ofn wins; otherwise the parent's handle is read afresh, as it may have
    // changed since construction.
    request.owner = m_ofn.hwndOwner != nullptr ? m_ofn.hwndOwner
                    : parent_ != nullptr       ? parent_->m_hWnd
                                               : nullptr;
    request.open = open_ != FALSE;
    request.title = m_ofn.lpstrTitle != nullptr ? m_ofn.lpstrTitle : "";
    request.filter = filter_;
    request.defExt = m_ofn.lpstrDefExt != nullptr ? m_ofn.lpstrDefExt : "";
    request.file = fileName_;
    request.folder = m_ofn.lpstrInitialDir != nullptr ? m_ofn.lpstrInitialDir : "";
    request.flags = m_ofn.Flags;
    std::optional<std::string> chosen =
        fsx::framework::Session::Current().Windows().ShowFileDialog(request);
    // Cancelling leaves path_ as it was, including a path from an earlier run.
    if (!chosen) return IDCANCEL;
    path_ = *chosen;
    return IDOK;
}

std::string CFileDialog::GetFileName() const {
    // In code page 932 the byte of '\\' can also be the second half of a character, as in 83 5C,
    // so a plain byte search could cut inside a name.
    std::size_t slash = fsx::cp932::FindLastChar(path_, '\\');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const {
    // Searching the name and not the path keeps a folder's dot out: "C:\v1.2\list" has no
    // extension.
    std::string name = GetFileName();
    std::size_t dot = fsx::cp932::FindLastChar(name, '.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

namespace fsx::framework {

std::vector<std::string> FileDialogFlagNames(DWORD flags) {
    static const struct {
        DWORD bit;
        const char* name;
    } kNames[] = {
        {0x00000001, "OFN_READONLY"},           {0x00000002, "OFN_OVERWRITEPROMPT"},
        {0x00000004, "OFN_HIDEREADONLY"},       {0x00000008, "OFN_NOCHANGEDIR"},
        {0x00000010, "OFN_SHOWHELP"},           {0x00000020, "OFN_ENABLEHOOK"},
        {0x00000040, "OFN_ENABLETEMPLATE"},     {0x00000080, "OFN_ENABLETEMPLATEHANDLE"},
        {0x00000100, "OFN_NOVALIDATE"},         {0x00000200, "OFN_ALLOWMULTISELECT"},
        {0x00000400, "OFN_EXTENSIONDIFFERENT"}, {0x00000800, "OFN_PATHMUSTEXIST"},
        {0x00001000, "OFN_FILEMUSTEXIST"},      {0x00002000, "OFN_CREATEPROMPT"},
        {0x00004000, "OFN_SHAREAWARE"},         {0x00008000, "OFN_NOREADONLYRETURN"},
        {0x00010000, "OFN_NOTESTFILECREATE"},   {0x00020000, "OFN_NONETWORKBUTTON"},
        {0x00040000, "OFN_NOLONGNAMES"},        {0x00080000, "OFN_EXPLORER"},
        {0x00100000, "OFN_NODEREFERENCELINKS"}, {0x00200000, "OFN_LONGNAMES"},
    };
    std::vector<std::string> names;
    // Shifting the top bit out leaves zero, which ends the loop. Flags 0x6 give
    // OFN_OVERWRITEPROMPT, then OFN_HIDEREADONLY.
    for (DWORD bit = 1; bit != 0; bit <<= 1) {
        if ((flags & bit) == 0) continue;
        const char* name = nullptr;
        for (const auto& n : kNames)
            if (n.bit == bit) name = n.name;
        if (name != nullptr) {
            names.emplace_back(name);
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(bit));
            names.emplace_back(hex);
        }
    }
    return names;
}

}  // namespace fsx::framework
