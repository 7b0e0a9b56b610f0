// Message boxes. The front end gives the answer; the transcript records the box when it
// closes, and the focus of the owner's dialog comes back afterwards. Texts are code page 932.
#pragma once

#include "framework/WinTypes.h"

// owner: a program window, the host's window or null. Answers IDOK, IDYES or IDNO.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
inline int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}

namespace fsx::framework {
// A box that the host connection shows for the program (recorded with "via": "host").
int HostMessageBox(HWND owner, const char* text, const char* caption, UINT type);
}  // namespace fsx::framework
