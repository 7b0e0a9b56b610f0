/*
 * Binds CWnd objects to window handles and carries their calls through the Win32-style functions
 * to the current session's WindowSystem, which holds the window state. Two static maps keep the
 * pairing: permanent objects entered by Attach, and temporary ones that FromHandle creates on
 * demand and owns. Attach, Detach, DestroyWindow and the destructor keep both maps in step, so
 * that a lookup does not return an object that has let go of its handle. Text reads take a shorter
 * way and ask the WindowSystem directly.
 */
#include "framework/Wnd.h"

#include <algorithm>
#include <map>
#include <memory>

#include "framework/KeyState.h"
#include "framework/MessageBox.h"
#include "framework/Session.h"
#include "framework/WinApp.h"
#include "framework/cp932/Cp932.h"

namespace {

// Looked up on each call and not kept, so calls reach the session that is current at that moment.
fsx::framework::WindowSystem& Windows() { return fsx::framework::Session::Current().Windows(); }

// Permanent CWnd objects by handle (dialogs, bound controls) and the temporary ones that
// FromHandle made for the other handles.
std::map<HWND, CWnd*>& Permanent() {
    // Holds plain pointers: the map does not own these objects, so each must take its entry out
    // before it dies.
    static std::map<HWND, CWnd*> map;
    return map;
}
// Every function here that uses both maps touches Permanent() first. That map is therefore
// constructed earlier and destroyed later, which the destructors of the temporary objects need, as
// they search it when this map is torn down.
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
    static std::map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

}  // namespace

// ---- CWnd ----

CWnd::~CWnd() {
    if (m_hWnd != nullptr) {
        auto it = Permanent().find(m_hWnd);
        // A later Attach of another object to the same handle overwrites the entry; the comparison
        // keeps this object from removing its successor. The window itself is not destroyed here.
        if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    }
}

CWnd* CWnd::FromHandle(HWND h) {
    if (h == nullptr) return nullptr;
    if (auto it = Permanent().find(h); it != Permanent().end()) return it->second;
    // One temporary object per handle, reused by later calls. The map owns it, so callers must not
    // delete it, and the pointer dies once Attach or DestroyWindow erases the entry.
    auto& temp = Temporary()[h];
    if (!temp) {
        temp = std::make_unique<CWnd>();
        // Set directly, not through Attach, which would enter the object as permanent.
        temp->m_hWnd = h;
    }
    return temp.get();
}

BOOL CWnd::Attach(HWND h) {
    // An object already bound must be detached first; otherwise its old handle would keep an entry
    // pointing here.
    if (h == nullptr || m_hWnd != nullptr) return FALSE;
    m_hWnd = h;
    Permanent()[h] = this;
    // Pointers that FromHandle gave out earlier for h are invalid from here on; new lookups find
    // this object.
    Temporary().erase(h);
    return TRUE;
}

// Ends the binding only: the window lives on and the caller gets its handle, null when nothing was
// bound.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h != nullptr) {
        auto it = Permanent().find(h);
        if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

// The leading :: is needed in these members, as the member name hides the global function of the
// same name.
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetParent(CWnd* newParent) {
    return FromHandle(::SetParent(m_hWnd, newParent != nullptr ? newParent->m_hWnd : nullptr));
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

// The text passes as a C string, so anything after an embedded NUL is lost.
void CWnd::SetWindowText(const std::string& text) { ::SetWindowTextA(m_hWnd, text.c_str()); }
// Read as a std::string from the model, so no buffer size limits the text.
void CWnd::GetWindowText(std::string& text) const { text = Windows().GetText(m_hWnd); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

void CWnd::SetDlgItemText(int id, const std::string& text) {
    ::SetWindowTextA(::GetDlgItem(m_hWnd, id), text.c_str());
}
int CWnd::GetDlgItemText(int id, std::string& text) const {
    text = Windows().GetText(::GetDlgItem(m_hWnd, id));
    return static_cast<int>(text.size());
}
void CWnd::CheckDlgButton(int id, UINT check) {
    ::SendMessageA(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0);
}
UINT CWnd::IsDlgButtonChecked(int id) const {
    return static_cast<UINT>(::SendMessageA(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    // Ids without a control are skipped, so the range may have gaps. A checkId outside the range
    // leaves all its buttons unchecked.
    for (int id = firstId; id <= lastId; ++id)
        if (HWND h = ::GetDlgItem(m_hWnd, id))
            ::SendMessageA(h, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
}
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    // With several buttons checked, the lowest id wins.
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(::GetDlgItem(m_hWnd, id), message, wParam, lParam);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    // Only a null caption takes the application title; an empty string stays empty. Without an
    // application or a title the caption is empty.
    if (caption == nullptr) {
        CWinApp* app = AfxGetApp();
        caption = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
    }
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

BOOL CWnd::DestroyWindow() {
    // Kept in a local, as Detach clears m_hWnd before the handle is last used.
    HWND h = m_hWnd;
    if (h == nullptr) return FALSE;
    // The wrappers of the dialog's controls let go of their handles, as the window goes.
    if (fsx::framework::DialogWindow* d = Windows().FindDialog(h)) {
        // Must run before DestroyDialog, while the dialog can still list its controls and their
        // handles.
        for (const auto& c : d->Controls()) {
            if (auto it = Permanent().find(c->Handle()); it != Permanent().end())
                it->second->Detach();
            Temporary().erase(c->Handle());
        }
    }
    Detach();
    // When this object is itself the temporary one for h, the erase deletes it; nothing after this
    // line may touch a member.
    Temporary().erase(h);
    Windows().DestroyDialog(h);
    return TRUE;
}

// ---- Win32 functions ----

BOOL EnableWindow(HWND h, BOOL enable) {
    return Windows().Enable(h, enable != FALSE) ? TRUE : FALSE;
}
BOOL IsWindowEnabled(HWND h) { return Windows().IsEnabled(h) ? TRUE : FALSE; }
BOOL IsWindow(HWND h) { return h != nullptr; }
BOOL ShowWindow(HWND h, int command) { return Windows().Show(h, command) ? TRUE : FALSE; }
BOOL IsWindowVisible(HWND h) { return Windows().IsVisible(h) ? TRUE : FALSE; }
BOOL UpdateWindow(HWND h) {
    Windows().Update(h);
    return h != nullptr;
}
BOOL BringWindowToTop(HWND h) {
    Windows().BringToTop(h);
    return h != nullptr;
}
BOOL SetForegroundWindow(HWND h) { return Windows().SetForeground(h) ? TRUE : FALSE; }
HWND SetParent(HWND child, HWND newParent) { return Windows().SetParent(child, newParent); }
HWND GetParent(HWND h) { return Windows().GetParent(h); }
HWND SetFocus(HWND h) { return Windows().SetFocus(h); }
HWND GetFocus() { return Windows().GetFocus(); }

BOOL SetWindowTextA(HWND h, const char* text) {
    if (h == nullptr) return FALSE;
    Windows().SetText(h, text != nullptr ? text : "");
    return TRUE;
}

int GetWindowTextA(HWND h, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // The size counts the terminating NUL, and a double-byte character is not split: with size 4
    // and two double-byte characters, 3 bytes are available, 2 are copied and 2 is returned.
    std::string cut =
        fsx::cp932::CutAtBoundary(Windows().GetText(h), static_cast<std::size_t>(size - 1));
    std::copy(cut.begin(), cut.end(), buffer);
    buffer[cut.size()] = '\0';
    return static_cast<int>(cut.size());
}

// Counts bytes, not characters, without a terminating NUL.
int GetWindowTextLengthA(HWND h) { return static_cast<int>(Windows().GetText(h).size()); }

HWND GetDlgItem(HWND dialog, int id) {
    fsx::framework::DialogWindow* d = Windows().FindDialog(dialog);
    // Only a dialog has items; any other handle, like an unknown id, gives null.
    if (d == nullptr) return nullptr;
    fsx::framework::Control* c = d->FindControl(id);
    return c != nullptr ? c->Handle() : nullptr;
}

int GetDlgCtrlID(HWND h) {
    fsx::framework::Control* c = Windows().FindControl(h);
    // 0 stands for a handle that is not a control of the model.
    return c != nullptr ? c->Id() : 0;
}

LRESULT SendMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return Windows().Send(h, message, wParam, lParam);
}

BOOL PostMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return Windows().Post(h, message, wParam, lParam) ? TRUE : FALSE;
}

SHORT GetKeyState(int virtualKey) { return Windows().KeyState(virtualKey); }
