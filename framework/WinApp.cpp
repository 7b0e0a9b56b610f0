/*
 * Holds the one application pointer and the wait cursor count, both shared by the whole process.
 * Constructing a CWinApp sets the pointer that AfxGetApp returns, and AfxMessageBox takes its
 * caption from there. CWinApp and CWaitCursor raise and lower the same count, which
 * WaitCursorDepth reports.
 */
#include "framework/WinApp.h"

#include <algorithm>
#include <cstring>

#include "framework/MessageBox.h"
#include "framework/PathMapping.h"
#include "framework/Session.h"
#include "framework/Win32Files.h"

namespace {
CWinApp* g_app = nullptr;
int g_waitCursors = 0;
}  // namespace

CWinApp::CWinApp(const char* appName) {
    if (appName != nullptr) {
        appName_ = appName;
        m_pszAppName = appName_.c_str();
    }
    g_app = this;
}

CWinApp::~CWinApp() {
    // A newer application object may have taken the place since; its pointer must stay.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

void CWinApp::BeginWaitCursor() { ++g_waitCursors; }
void CWinApp::EndWaitCursor() {
    // An end without a begin leaves the count at 0 instead of making it negative.
    if (g_waitCursors > 0) --g_waitCursors;
}
void CWinApp::RestoreWaitCursor() {}

CWinApp* AfxGetApp() { return g_app; }

void AfxEnableControlContainer() {}

int AfxMessageBox(const std::string& text, UINT type, UINT) {
    // An icon chosen by the caller is kept. Otherwise MB_YESNO (0x04) becomes 0x24 with the
    // question icon and MB_OK (0x00) becomes 0x30.
    if ((type & MB_ICONMASK) == 0) {
        UINT buttons = type & MB_TYPEMASK;
        type |= (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION
                                                                   : MB_ICONEXCLAMATION;
    }
    CWinApp* app = AfxGetApp();
    const char* caption = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
    fsx::framework::WindowSystem& w = fsx::framework::Session::Current().Windows();
    fsx::framework::DialogWindow* active = w.ActiveDialog();
    return MessageBoxA(active != nullptr ? active->Handle() : nullptr, text.c_str(), caption, type);
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
    if (module != nullptr || buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path = fsx::platform::Paths().ProgramPath();
    // Strictly less, since the terminator needs a byte too: a path of 10 bytes fits a size of 11,
    // while a size of 10 gets 9 bytes, the terminator and the answer 10.
    if (path.size() < size) {
        std::memcpy(buffer, path.data(), path.size());
        buffer[path.size()] = '\0';
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

CWaitCursor::CWaitCursor() { ++g_waitCursors; }
CWaitCursor::~CWaitCursor() {
    if (g_waitCursors > 0) --g_waitCursors;
}
void CWaitCursor::Restore() {}

namespace fsx::framework {
int WaitCursorDepth() { return g_waitCursors; }
bool StopRequested() { return Session::Current().StopRequested(); }
}  // namespace fsx::framework
