// The thin layer over the Win32 window API that the real windows are written on (next to Api.h,
// and like it the only other place that includes <windows.h>). Plain types only; texts are
// UTF-16. Windows are created as Unicode windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fsx::win32 {

using Window = void*;

// The common controls' classes (the progress bar); true when they are registered.
bool InitCommonControlsOnce();

// What a real dialog tells its owner: every message its dialog procedure gets (after
// WM_INITDIALOG), and the answer for those it handles.
class DialogListener {
  public:
    virtual ~DialogListener() = default;
    // true: handled (the dialog procedure answers TRUE).
    virtual bool DialogMessage(Window dialog, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) = 0;
};

// CreateDialogIndirectParamW over an in-memory extended template (4-byte aligned); the dialog
// procedure leaves the focus alone at WM_INITDIALOG. Null on failure (LastError).
Window CreateDialogFromTemplate(const void* dialogTemplate, Window owner, DialogListener* listener);
bool DestroyWindowOf(Window w);
bool IsWindowOf(Window w);

// The child windows in their order (a dialog's controls in template order).
std::vector<Window> ChildWindows(Window parent);

bool SetText(Window w, const std::u16string& text);
std::u16string GetText(Window w);
// Code page 932 of a UTF-16 text (characters that it lacks become '?').
std::string Cp932FromUtf16(const std::u16string& text);
bool EnableWindowOf(Window w, bool enable);
bool ShowWindowOf(Window w, bool show);
Window SetFocusTo(Window w);
bool UpdateWindowOf(Window w);
// Places the dialog w with the top left of its frame at x, y dialog units (its own,
// MapDialogRect) from the top left of the client area of the window it stands on: its parent
// when it is a child (SetParent), else its owner, else the screen. A window re-parented or
// given an owner after it was made keeps its numbers, which then count from the new parent's
// client area (a child) or stay screen coordinates (owned). The frame, not the client area,
// goes there, so that a child stands whole within its parent, which clips it.
bool PlaceDialog(Window w, int x, int y);
std::intptr_t Send(Window w, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// A progress bar paints itself at once within PBM_SETPOS and PBM_DELTAPOS (UpdateWindow in the
// control); under Wine such a paint costs several milliseconds, whatever it paints. A window
// whose paints are held (HoldPaints) keeps that work back while a message reaches it through
// SendHoldingPaints: the control's state changes as always, and the paint it asked for waits
// until PaintHeld. Paints that the system asks for (the window uncovered) go through at once.
bool HoldPaints(Window w);
std::intptr_t SendHoldingPaints(Window w, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam);
// Paints w now if a paint was held back; true when it did.
bool PaintHeld(Window w);

// A message of the thread's queue, as the key filter sees it.
struct QueuedMessage {
    Window window = nullptr;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    const void* native = nullptr;  // the system's MSG, for DeliverToDialog
};
// Runs the thread's messages until the queue is empty: each first through filter (true:
// consumed), then IsDialogMessageW of dialog (when not null), else translated and dispatched.
// With wait, waits for one message first. Answers false when WM_QUIT came.
using MessageFilter = bool (*)(void* context, const QueuedMessage& message);
bool PumpMessages(Window dialog, MessageFilter filter, void* context, bool wait);

// What the loop does with a message that its filter let through: IsDialogMessageW of dialog
// (when not null), else translated and dispatched. Only within a MessageFilter, for the message
// it was given.
void DeliverToDialog(Window dialog, const QueuedMessage& message);

// The window that has the keyboard focus in this thread, or null.
Window FocusedWindow();
// The edit's selection in UTF-16 units (EM_GETSEL), start before end.
void GetEditSelection(Window edit, std::size_t& start, std::size_t& end);
// Whether the key was down when the message being handled was sent (GetKeyState).
bool KeyIsDown(int virtualKey);

// Whether the window's style has the bits; sets or clears them.
bool HasStyle(Window w, std::uint32_t bits);
void SetStyle(Window w, std::uint32_t bits, bool on);

// The dialog manager's next (or previous) tab stop, and the next (or previous) control of the
// group, after from (GetNextDlgTabItem, GetNextDlgGroupItem).
Window NextTabItem(Window dialog, Window from, bool previous);
Window NextGroupItem(Window dialog, Window from, bool previous);

// Waits until a message comes or milliseconds pass.
void WaitForMessage(std::uint32_t milliseconds);

// A key pressed and released through SendInput, the modifiers held around it: the keyboard
// input of the foreground window, whose focused window gets it. The foreground window is set
// to w first. False when the system took fewer inputs.
bool SendKey(Window w, int virtualKey, bool shift, bool ctrl, bool alt);
// The virtual key of a key message.
bool IsKeyDown(std::uint32_t message);

// A keyboard or mouse-button message (keys, characters, clicks in a client area).
bool IsInputMessage(std::uint32_t message);
// A mouse button pressed, released or double-clicked in a client area.
bool IsMouseButton(std::uint32_t message);
// w is parent or one of its descendants.
bool IsSelfOrChild(Window parent, Window w);

}  // namespace fsx::win32
