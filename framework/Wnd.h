// Windows as the program sees them: CWnd and the Win32 window functions.
//
// Principles:
// - A CWnd is a face over a window of the model (WindowModel.h); it owns nothing. The dialog
//   object is the permanent CWnd of its dialog, a control wrapper bound by DDX_Control that of
//   its control; FromHandle gives a temporary CWnd for any other handle, the framework keeps it.
// - Any handle that is not a program window is the host's window (foreign): enabling it,
//   bringing it to the foreground, posting to it and parenting to or of it are events of the
//   transcript; other operations on it do nothing.
// - Texts are code page 932.
#pragma once

#include <string>

#include "framework/Messages.h"
#include "framework/WinTypes.h"

class CWnd {
  public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The permanent CWnd of the handle, else a temporary one; null for a null handle.
    static CWnd* FromHandle(HWND h);
    // Binds this object to a window (as a permanent CWnd) / releases it.
    BOOL Attach(HWND h);
    HWND Detach();

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void UpdateWindow();
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    CWnd* SetParent(CWnd* newParent);
    CWnd* GetParent() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();

    void SetWindowText(const std::string& text);
    void GetWindowText(std::string& text) const;
    int GetWindowTextLength() const;

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetDlgItemText(int id, const std::string& text);
    int GetDlgItemText(int id, std::string& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks checkId and unchecks the other radio buttons from firstId to lastId.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The id of the checked radio button from firstId to lastId, or 0.
    int GetCheckedRadioButton(int firstId, int lastId) const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // A message box owned by this window (caption null: the application title).
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    virtual BOOL DestroyWindow();
};

// The Win32 window functions (the CWnd members call these).
BOOL EnableWindow(HWND h, BOOL enable);
BOOL IsWindowEnabled(HWND h);
BOOL IsWindow(HWND h);
BOOL ShowWindow(HWND h, int command);
BOOL IsWindowVisible(HWND h);
BOOL UpdateWindow(HWND h);
BOOL BringWindowToTop(HWND h);
BOOL SetForegroundWindow(HWND h);
HWND SetParent(HWND child, HWND newParent);
HWND GetParent(HWND h);
HWND SetFocus(HWND h);
HWND GetFocus();
BOOL SetWindowTextA(HWND h, const char* text);
int GetWindowTextA(HWND h, char* buffer, int size);
int GetWindowTextLengthA(HWND h);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND h);
LRESULT SendMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(h, message, wParam, lParam);
}
inline BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(h, message, wParam, lParam);
}
