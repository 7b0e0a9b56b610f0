// The window model: every window of the program, its controls and their state, and the one
// place that changes them.
//
// Principles:
// - A program window is a dialog made from a template (DialogTemplate.h) with one Control per
//   control of the template. Any other handle is a foreign window: the host's window. The model
//   keeps only its enabled state.
// - Every change goes through WindowSystem, which sends the events (Events.h) by the rules of
//   the transcript: focus and selection only when they change and only in a shown dialog,
//   enable and caption only on change and only after the window was shown, the focus again
//   when a message box or file dialog closes.
// - The dialog manager rules (Tab, Enter, Esc, mnemonics, radio groups, edits) live in
//   DialogManager.h and act through WindowSystem; the MFC-like classes (Wnd.h, Dialog.h,
//   Controls.h) are thin faces over it.
// - Front ends read the model (DialogWindow, Control) and never change it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/DialogTemplate.h"
#include "framework/Events.h"
#include "framework/FrontEnd.h"
#include "framework/Messages.h"
#include "framework/WinTypes.h"
#include "framework/WindowBackend.h"

namespace fsx::framework {

class DialogWindow;
class Session;
class WindowSystem;

// The program's side of a dialog: its key filter, its command handler and its close box. The
// framework's CDialog implements it.
class DialogHandler {
  public:
    virtual ~DialogHandler() = default;
    // Sees every input message first; true when it consumed the message.
    virtual bool FilterMessage(MSG& message) = 0;
    // A command: a button's id, IDOK (Enter) or IDCANCEL (Esc).
    virtual void Command(int id) = 0;
    // The close box.
    virtual void CloseBox() = 0;
};

class Control {
  public:
    Control(DialogWindow& dialog, const ControlTemplate& t, HWND handle);

    HWND Handle() const { return handle_; }
    int Id() const { return id_; }
    ControlKind Kind() const { return kind_; }
    DWORD Style() const { return style_; }
    DWORD ExStyle() const { return exStyle_; }
    DialogWindow& Dialog() const { return *dialog_; }
    const std::string& Text() const { return text_; }
    bool Enabled() const { return enabled_; }
    bool Visible() const { return visible_; }

    bool IsTabStop() const;
    bool StartsGroup() const;
    bool IsButton() const;  // push button or radio button
    // Visible and enabled, and of a kind that takes the keyboard focus (edit, buttons).
    bool CanTakeFocus() const;
    // The mnemonic character (upper case) of the text ("&S" gives 'S'), or 0.
    char Mnemonic() const;

    bool Checked() const { return checked_; }

    // Edits: byte offsets at character boundaries.
    std::size_t SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    std::size_t SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    std::size_t Caret() const { return caret_; }
    bool WholeTextSelected() const {
        return SelectionStart() == 0 && SelectionEnd() == text_.size();
    }
    std::size_t Limit() const { return limit_; }
    bool DigitsOnly() const;

    // Progress bars.
    int RangeLow() const { return low_; }
    int RangeHigh() const { return high_; }
    int Step() const { return step_; }
    int Position() const { return position_; }

  private:
    friend class WindowSystem;
    friend class DialogManager;

    DialogWindow* dialog_;
    HWND handle_;
    int id_;
    ControlKind kind_;
    DWORD style_;
    DWORD exStyle_;
    std::string text_;
    bool enabled_;
    bool visible_;
    bool checked_ = false;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::size_t limit_ = 30000;
    int low_ = 0, high_ = 100, step_ = 10, position_ = 0;
};

class DialogWindow {
  public:
    DialogWindow(const DialogTemplate& t, HWND handle, HWND parent, DialogHandler* handler);

    HWND Handle() const { return handle_; }
    UINT TemplateId() const { return template_->id; }
    const DialogTemplate& Template() const { return *template_; }
    const std::string& Title() const { return title_; }
    HWND Parent() const { return parent_; }
    bool Visible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    bool HasCloseBox() const;
    bool Ended() const { return ended_; }
    int EndCode() const { return endCode_; }

    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
    // The control with that id (the first one, if several share it), or null.
    Control* FindControl(int id) const;
    // The control that has the focus within this dialog, or null.
    Control* Focus() const { return focus_; }
    std::size_t IndexOf(const Control& c) const;

  private:
    friend class WindowSystem;
    friend class DialogManager;

    const DialogTemplate* template_;
    HWND handle_;
    HWND parent_;
    DialogHandler* handler_;
    std::string title_;
    bool visible_ = false;
    bool enabled_ = true;
    bool ended_ = false;
    bool shownOnce_ = false;
    int endCode_ = 0;
    std::vector<std::unique_ptr<Control>> controls_;
    Control* focus_ = nullptr;
};

// How a control got the focus: by the program (selection kept), by the keyboard (an edit's
// whole text is selected) or by a mouse click (caret at the end of the text).
enum class FocusHow { Program, Keyboard, Mouse };

class WindowSystem {
  public:
    explicit WindowSystem(Session& session);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Creating and destroying dialogs. Creation answers null when no template has that id.
    DialogWindow* CreateDialogWindow(UINT templateId, HWND parent, DialogHandler* handler);
    void DestroyDialog(HWND dialog);

    // The last answer of each is kept (see LastLookUp below), and asked inline.
    DialogWindow* FindDialog(HWND h) const {
        return lastDialog_.valid && lastDialog_.key == h ? lastDialog_.found : LookUpDialog(h);
    }
    Control* FindControl(HWND h) const {
        return lastControl_.valid && lastControl_.key == h ? lastControl_.found : LookUpControl(h);
    }
    bool IsProgramWindow(HWND h) const;
    WindowRef RefOf(HWND h) const;
    // The topmost shown dialog, or null.
    DialogWindow* ActiveDialog() const;
    // The dialog whose modal loop runs innermost, or null.
    DialogWindow* WaitingDialog() const;

    // After OnInitDialog: when setDefaultFocus, the focus goes to the first tab stop (as by
    // keyboard); a dialog whose template is visible and that was not ended is shown.
    void FinishInitialisation(DialogWindow& dialog, bool setDefaultFocus);
    // Runs the modal loop until the dialog is ended; answers the end code.
    int RunModal(DialogWindow& dialog);
    void EndDialog(DialogWindow& dialog, int code);

    // The Win32 window operations; foreign handles are the host's window.
    bool Enable(HWND h, bool enable);  // answers whether the window was disabled before
    bool IsEnabled(HWND h) const;
    bool Show(HWND h, int command);  // answers whether the window was visible before
    bool IsVisible(HWND h) const;
    void SetText(HWND h, std::string text);
    std::string GetText(HWND h) const;
    HWND SetParent(HWND child, HWND parent);
    HWND GetParent(HWND h) const;
    HWND SetFocus(HWND h);
    HWND GetFocus() const;
    bool SetForeground(HWND h);
    void BringToTop(HWND h);
    void Update(HWND h);
    bool Post(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Send(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message >= PBM_SETRANGE && message <= PBM_GETPOS) {
            if (Control* c = FindControl(h)) {
                const LRESULT result = SendProgressMessage(*c, message, wParam, lParam);
                // Every message that changes a bar reaches the real one too.
                if (backend_ && message <= PBM_SETRANGE32)
                    backend_->ProgressMessage(*c, message, wParam, lParam);
                return result;
            }
        }
        return SendOther(h, message, wParam, lParam);
    }

    // Model operations of the dialog manager.
    void FocusControl(Control& control, FocusHow how);
    void SetSelection(Control& edit, std::size_t anchor, std::size_t caret);
    // Replaces the edit's selection by text, cut at a character boundary to the edit's limit.
    void ReplaceSelection(Control& edit, std::string_view text);
    // Replaces the bytes start..end of the edit's text (character boundaries) by text, cut as
    // ReplaceSelection cuts it, the caret after it: what a person's change in a real edit was.
    void ReplaceText(Control& edit, std::size_t start, std::size_t end, std::string_view text);
    void SetChecked(Control& control, bool checked);
    // A click on a button: focus by mouse, an automatic radio button is checked and the others
    // of its group unchecked, then the command.
    void Click(Control& button);
    void Command(DialogWindow& dialog, int id);

    // Input from the front end into the waiting dialog (the dialog manager's rules).
    void ApplyInput(DialogWindow& dialog, const Input& input);
    // The dialog's key filter (its DialogHandler): true when it consumed the message.
    bool FilterMessage(DialogWindow& dialog, UINT message, WPARAM wParam, HWND target);

    // Modal boxes: the owner's focus comes back afterwards, and that is an event too.
    int ShowMessageBox(const MessageBoxRequest& request);
    std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);

    // GetKeyState: the modifiers of the key being delivered.
    SHORT KeyState(int virtualKey) const;
    void SetHeldModifiers(const KeyStroke* stroke) { held_ = stroke; }

    Session& GetSession() const { return session_; }

  private:
    struct FocusState {
        HWND dialog = nullptr;
        HWND control = nullptr;
        bool selectedAll = false;
        bool inBox = false;
        bool operator==(const FocusState&) const = default;
    };

    HWND NewHandle();
    FocusState CurrentFocus() const;
    void NoteFocus();
    // Puts the dialog on top; false when it was there already (the common case, inline).
    bool Raise(DialogWindow& dialog) {
        if (!zOrder_.empty() && zOrder_.back() == dialog.Handle()) return false;
        return RaiseBelow(dialog);
    }
    bool RaiseBelow(DialogWindow& dialog);
    LRESULT SendOther(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowDialog(DialogWindow& dialog);
    void DispatchPosted();
    LRESULT SendToControl(Control& c, UINT message, WPARAM wParam, LPARAM lParam);
    // The real windows behind the model, where the platform shows them; null otherwise.
    void Changed(DialogWindow& dialog) {
        if (backend_) backend_->Changed(dialog);
    }
    // The progress bar messages (PBM_*), thousands of times a run: a small function of its own.
    static LRESULT SendProgressMessage(Control& c, UINT message, WPARAM wParam, LPARAM lParam);
    DialogWindow* LookUpDialog(HWND h) const;
    Control* LookUpControl(HWND h) const;

    Session& session_;
    std::unique_ptr<WindowBackend> backend_;
    std::map<HWND, std::unique_ptr<DialogWindow>> dialogs_;
    std::map<HWND, Control*> controls_;
    // Look-ups come in long runs on the same windows (a progress sweep sends to one bar and
    // raises one dialog, thousands of times over): the last answer of each look-up is kept
    // until a window is created or destroyed.
    template <class T>
    struct LastLookUp {
        HWND key = nullptr;
        T* found = nullptr;
        bool valid = false;
    };
    mutable LastLookUp<DialogWindow> lastDialog_;
    mutable LastLookUp<Control> lastControl_;
    void ForgetLookUps() {
        lastDialog_.valid = false;
        lastControl_.valid = false;
    }
    std::vector<HWND> zOrder_;  // shown dialogs, topmost last
    std::vector<DialogWindow*> modal_;
    std::map<HWND, bool> foreignEnabled_;
    std::set<long> foreignNumbers_;
    struct Posted {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Posted> posted_;
    long nextHandle_ = 0x00100000;
    FocusState lastFocus_;
    int boxDepth_ = 0;
    const KeyStroke* held_ = nullptr;
};

}  // namespace fsx::framework
