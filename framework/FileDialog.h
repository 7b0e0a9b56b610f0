// The file dialog. The front end chooses the path (FrontEnd.h: a relative path is taken from
// the initial folder, the default extension is added, the folder must exist); the transcript
// records the dialog when it closes, with the flags the program passed, in order of their bits.
// Texts are code page 932.
#pragma once

#include <string>
#include <vector>

#include "framework/WinTypes.h"

class CWnd;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

// The fields of OPENFILENAME that the program sets before DoModal.
struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    const char* lpstrTitle = nullptr;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrDefExt = nullptr;
    DWORD Flags = 0;
};

class CFileDialog {
  public:
    CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a chosen path, IDCANCEL.
    virtual INT_PTR DoModal();
    std::string GetPathName() const { return path_; }
    std::string GetFileName() const;
    std::string GetFileExt() const;

    OPENFILENAME m_ofn;

  private:
    BOOL open_;
    std::string defExt_;
    std::string fileName_;
    std::string filter_;
    CWnd* parent_;
    std::string path_;
};

namespace fsx::framework {
// The names of the OFN_ flags set in flags, lowest bit first ("OFN_HIDEREADONLY", ...); a bit
// without a name is written as its hexadecimal value.
std::vector<std::string> FileDialogFlagNames(DWORD flags);
}  // namespace fsx::framework
