/*
 * Wraps Win32 window calls in plain types: making and placing dialogs, text, styles, focus, input
 * and the message loop. A dialog's messages go through DialogProcedure to the listener stored in
 * the window itself. Separately, a window passed to HoldPaints gets HoldingProcedure in front of
 * its own; SendHoldingPaints marks it as the target while a message runs, and PaintHeld later
 * makes up a paint that was put off. That bookkeeping sits in plain statics without a lock, so it
 * belongs to one window thread.
 */
#include "framework/win32/WindowApi.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <map>

namespace fsx::win32 {

namespace {

HWND H(Window w) { return static_cast<HWND>(w); }

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return FALSE;  // the focus is the model's to give
    }
    // Null for messages that come before WM_INITDIALOG, such as WM_SETFONT, and again once
    // DestroyWindowOf has cleared it; the dialog manager's default handling then applies.
    auto* listener = reinterpret_cast<DialogListener*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (listener == nullptr) return FALSE;
    return listener->DialogMessage(dialog, message, wParam, lParam) ? TRUE : FALSE;
}

// What is kept for each subclassed window: the procedure to pass messages on to, and whether a
// paint was swallowed since the last PaintHeld.
struct Held {
    WNDPROC original = nullptr;
    bool paintWaiting = false;
};
std::map<HWND, Held>& HeldWindows() {
    static std::map<HWND, Held> held;
    return held;
}
HWND sendingTo = nullptr;  // the held window a message is being sent to

LRESULT CALLBACK HoldingProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = HeldWindows().find(w);
    if (it == HeldWindows().end()) return DefWindowProcW(w, message, wParam, lParam);
    // Copied out because the entry may be erased below while the last call still needs it.
    const WNDPROC original = it->second.original;
    if (message == WM_PAINT && w == sendingTo) {
        // Without this the update region would stay and the system would keep sending WM_PAINT.
        ValidateRect(w, nullptr);
        it->second.paintWaiting = true;
        return 0;
    }
    // The window's last message: the entry must go, since the system may give the same handle to a
    // new window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        HeldWindows().erase(it);
    }
    return CallWindowProcW(original, w, message, wParam, lParam);
}

}  // namespace

bool HoldPaints(Window w) {
    // A window already held answers true without being subclassed again; a second pass would store
    // HoldingProcedure as its own original and recurse without end.
    if (w == nullptr || HeldWindows().count(H(w)) != 0) return w != nullptr;
    auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(H(w), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HoldingProcedure)));
    if (original == nullptr) return false;
    HeldWindows()[H(w)].original = original;
    return true;
}

std::intptr_t SendHoldingPaints(Window w, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
    // Saved and put back so that a send made from within another one leaves the outer target in
    // force.
    HWND previous = sendingTo;
    sendingTo = H(w);
    const LRESULT result = SendMessageW(H(w), message, wParam, lParam);
    sendingTo = previous;
    return result;
}

bool PaintHeld(Window w) {
    auto it = HeldWindows().find(H(w));
    if (it == HeldWindows().end() || !it->second.paintWaiting) return false;
    it->second.paintWaiting = false;
    // The held paint validated the window, so it has to be made invalid again; UpdateWindow sends
    // no WM_PAINT for an empty update region.
    InvalidateRect(H(w), nullptr, TRUE);
    UpdateWindow(H(w));
    return true;
}

bool InitCommonControlsOnce() {
    // The static keeps the first call's result, a failure included; later calls do not try again.
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX),
                                 ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    return done;
}

Window CreateDialogFromTemplate(const void* dialogTemplate, Window owner,
                                DialogListener* listener) {
    // The classes must exist before the template is read, or a dialog with a progress bar cannot
    // be created.
    InitCommonControlsOnce();
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                      static_cast<LPCDLGTEMPLATEW>(dialogTemplate), H(owner),
                                      DialogProcedure, reinterpret_cast<LPARAM>(listener));
}

bool DestroyWindowOf(Window w) {
    // Cuts the listener off first, so that the messages sent during destruction no longer reach
    // it.
    if (w != nullptr) SetWindowLongPtrW(H(w), DWLP_USER, 0);
    return DestroyWindow(H(w)) != FALSE;
}

bool IsWindowOf(Window w) { return w != nullptr && IsWindow(H(w)) != FALSE; }

std::vector<Window> ChildWindows(Window parent) {
    std::vector<Window> children;
    // Direct children only, gathered before the caller acts on them.
    for (HWND c = GetWindow(H(parent), GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    return children;
}

bool SetText(Window w, const std::u16string& text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return SetWindowTextW(H(w), reinterpret_cast<const wchar_t*>(text.c_str())) != FALSE;
}

std::u16string GetText(Window w) {
    const int n = GetWindowTextLengthW(H(w));
    if (n <= 0) return {};
    // One unit more for the terminator, which the resize drops: for "abc" n is 3, the buffer 4 and
    // the result 3. The reported length may exceed the real one, so the copied count decides.
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    const int got = GetWindowTextW(H(w), reinterpret_cast<wchar_t*>(text.data()), n + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

std::string Cp932FromUtf16(const std::u16string& text) {
    if (text.empty()) return {};
    const auto* w = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(932, 0, w, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(932, 0, w, length, out.data(), n, nullptr, nullptr);
    return out;
}

bool EnableWindowOf(Window w, bool enable) {
    // The answer is the earlier state, not success: true when the window was disabled before.
    // ShowWindowOf likewise tells whether it was visible.
    return EnableWindow(H(w), enable ? TRUE : FALSE) != FALSE;
}

bool ShowWindowOf(Window w, bool show) {
    return ShowWindow(H(w), show ? SW_SHOW : SW_HIDE) != FALSE;
}

Window SetFocusTo(Window w) { return SetFocus(H(w)); }

bool UpdateWindowOf(Window w) { return UpdateWindow(H(w)) != FALSE; }

bool PlaceDialog(Window w, int x, int y) {
    // MapDialogRect scales by the dialog's font: with base units of 8 by 16 pixels, (10, 10)
    // becomes (10*8/4, 10*16/8) = (20, 20).
    RECT units{x, y, x, y};
    if (!MapDialogRect(H(w), &units)) return false;
    POINT at{units.left, units.top};
    // GA_PARENT leaves owners out, unlike GetParent, so an owned dialog shows the desktop here and
    // needs screen coordinates. A true child keeps the client coordinates that SetWindowPos
    // expects.
    const HWND parent = GetAncestor(H(w), GA_PARENT);
    if (parent == nullptr || parent == GetDesktopWindow()) {
        if (HWND owner = GetWindow(H(w), GW_OWNER)) ClientToScreen(owner, &at);
    }
    return SetWindowPos(H(w), nullptr, at.x, at.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

std::intptr_t Send(Window w, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return SendMessageW(H(w), message, wParam, lParam);
}

bool PumpMessages(Window dialog, MessageFilter filter, void* context, bool wait) {
    MSG m;
    // GetMessageW answers 0 for WM_QUIT and -1 on an error; both end the pump.
    if (wait && GetMessageW(&m, nullptr, 0, 0) <= 0) return false;
    // The message just waited for goes through the loop body first, before the queue is peeked.
    bool have = wait;
    for (;;) {
        if (!have) {
            if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) return true;
            if (m.message == WM_QUIT) return false;
        }
        have = false;
        QueuedMessage q{m.hwnd, m.message, m.wParam, m.lParam, &m};
        if (filter != nullptr && filter(context, q)) continue;
        DeliverToDialog(dialog, q);
    }
}

void DeliverToDialog(Window dialog, const QueuedMessage& message) {
    MSG m = *static_cast<const MSG*>(message.native);
    // An earlier message may have destroyed the dialog, hence the IsWindow test on each delivery.
    if (dialog != nullptr && IsWindow(H(dialog)) && IsDialogMessageW(H(dialog), &m)) return;
    TranslateMessage(&m);
    DispatchMessageW(&m);
}

Window FocusedWindow() { return GetFocus(); }

void GetEditSelection(Window edit, std::size_t& start, std::size_t& end) {
    DWORD s = 0, e = 0;
    // The positions come through the pointers because the return value holds just 16 bits for
    // each.
    SendMessageW(H(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = std::min(s, e);
    end = std::max(s, e);
}

bool KeyIsDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

bool HasStyle(Window w, std::uint32_t bits) {
    // All the bits must be set: style 1 with bits 3 gives 1, not 3, so false.
    return (static_cast<std::uint32_t>(GetWindowLongW(H(w), GWL_STYLE)) & bits) == bits;
}

void SetStyle(Window w, std::uint32_t bits, bool on) {
    const auto style = static_cast<std::uint32_t>(GetWindowLongW(H(w), GWL_STYLE));
    SetWindowLongW(H(w), GWL_STYLE, static_cast<LONG>(on ? style | bits : style & ~bits));
}

Window NextTabItem(Window dialog, Window from, bool previous) {
    return GetNextDlgTabItem(H(dialog), H(from), previous ? TRUE : FALSE);
}

Window NextGroupItem(Window dialog, Window from, bool previous) {
    return GetNextDlgGroupItem(H(dialog), H(from), previous ? TRUE : FALSE);
}

void WaitForMessage(std::uint32_t milliseconds) {
    // Messages already seen by a peek but left in the queue do not end the wait, so drain the
    // queue first.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

bool SendKey(Window w, int virtualKey, bool shift, bool ctrl, bool alt) {
    SetForegroundWindow(H(w));
    // Eight is the most that can be needed: three modifiers down, the key down and up, three
    // modifiers up. Ctrl with S takes four, the modifier released last.
    INPUT inputs[8] = {};
    UINT n = 0;
    auto key = [&](int vk, bool up) {
        inputs[n].type = INPUT_KEYBOARD;
        inputs[n].ki.wVk = static_cast<WORD>(vk);
        inputs[n].ki.wScan =
            static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
        inputs[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ++n;
    };
    if (shift) key(VK_SHIFT, false);
    if (ctrl) key(VK_CONTROL, false);
    if (alt) key(VK_MENU, false);
    key(virtualKey, false);
    key(virtualKey, true);
    if (alt) key(VK_MENU, true);
    if (ctrl) key(VK_CONTROL, true);
    if (shift) key(VK_SHIFT, true);
    return SendInput(n, inputs, sizeof(INPUT)) == n;
}

bool IsKeyDown(std::uint32_t message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

bool IsInputMessage(std::uint32_t message) {
    // The mouse range starts just above WM_MOUSEMOVE, so moves are left out; WM_IME_CHAR lies
    // outside the key range and is named by itself.
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) || message == WM_IME_CHAR;
}

bool IsMouseButton(std::uint32_t message) {
    return message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK;
}

bool IsSelfOrChild(Window parent, Window w) {
    return w != nullptr && (w == parent || IsChild(H(parent), H(w)) != FALSE);
}

}  // namespace fsx::win32
