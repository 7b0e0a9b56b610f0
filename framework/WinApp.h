// The application object, the program's path and the wait cursor.
//
// The program defines one global object of a CWinApp subclass; its constructor makes it the
// application (AfxGetApp). RunApplication (ProgramMain.h) fills the command-line text and the
// title, calls InitInstance once and ExitInstance once. The program has no main window.
#pragma once

#include <string>

#include "framework/WinTypes.h"

class CWnd;

class CWinApp {
  public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // The command-line text (code page 932): the program's arguments that are not options.
    const char* m_lpCmdLine = "";
    // The application title: the name given to the constructor, else the program's name.
    const char* m_pszAppName = nullptr;
    // The program's name without folder and extension.
    const char* m_pszExeName = nullptr;
    CWnd* m_pMainWnd = nullptr;

    void BeginWaitCursor();
    void EndWaitCursor();
    // Shows the wait cursor again if one is active (a message box may have reset it).
    void RestoreWaitCursor();

    // Texts behind m_lpCmdLine, m_pszAppName and m_pszExeName.
    std::string commandLine_;
    std::string appName_;
    std::string exeName_;
};

CWinApp* AfxGetApp();
void AfxEnableControlContainer();
// A message box with the application title as caption; with no icon in type, OK and OK/Cancel
// boxes get the warning icon and Yes/No boxes the question icon. The owner is the active
// program window.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);

// The program's path in Windows form ("Z:\opt\fsexport\FsExportStd"); module must be null.
// Answers the length copied; a buffer too small gets the path cut to size - 1 bytes and the
// answer size.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// The wait cursor while the object lives.
class CWaitCursor {
  public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

namespace fsx::framework {
// How many wait cursors are active (front ends may show it).
int WaitCursorDepth();
// True once the run is being ended from outside (a signal in the terminal, Session::Interrupt).
// The program asks between the steps of its work (figures, report sections, lines) and stops
// at the next one as after a failure; cheap enough to ask for every line.
bool StopRequested();
}  // namespace fsx::framework
