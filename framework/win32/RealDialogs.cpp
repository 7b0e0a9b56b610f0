#include "framework/win32/RealDialogs.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "framework/Diagnostics.h"
#include "framework/DialogManager.h"
#include "framework/DialogTemplateEx.h"
#include "framework/KeyState.h"
#include "framework/WindowModel.h"
#include "framework/win32/Api.h"
#include "framework/win32/WindowApi.h"

namespace fsx::framework::win32 {

namespace {

using fsx::win32::Window;

// What a real window shows, as last brought in line with the model.
struct Shown {
    bool known = false;
    std::string text;
    bool enabled = true;
    bool visible = false;
    bool checked = false;
    std::size_t selStart = 0, selEnd = 0;
    std::size_t limit = 0;
};

struct RealDialog {
    Window window = nullptr;
    std::vector<Window> controls;  // in the model's order
    std::vector<Shown> shown;
    Shown frame;
    const Control* focus = nullptr;
    bool dirty = true;
    std::vector<Window> bars;  // the progress bars, whose paints are held
};

// Held paints of the progress bars are made at most once a frame (60 a second, fewer when a
// frame's paints take longer than a fifth of it), and whenever a dialog waits: every message
// still reaches the bar at once, and the bar on the screen is at most a frame behind.
constexpr std::chrono::milliseconds kFrame{16};

// UTF-16 units of the first bytes of a code page 932 text: the real edit's character offset.
std::uintptr_t Units(const std::string& text, std::size_t bytes) {
    return Utf16FromCp932(std::string_view(text).substr(0, bytes)).size();
}

class RealDialogs;
RealDialogs* current = nullptr;  // the innermost session's real windows

class RealDialogs final : public WindowBackend, private fsx::win32::DialogListener {
  public:
    explicit RealDialogs(WindowSystem& windows) : windows_(windows), previous_(current) {
        current = this;
    }
    ~RealDialogs() override {
        current = previous_;
        for (auto& [model, real] : dialogs_) fsx::win32::DestroyWindowOf(real.window);
    }

    void Created(DialogWindow& dialog) override {
        const DialogTemplateBytes bytes = BuildDialogTemplateEx(dialog.Template());
        Window owner = nullptr;
        if (DialogWindow* parent = windows_.FindDialog(dialog.Parent())) {
            if (RealDialog* p = Find(*parent)) owner = p->window;
        } else if (fsx::win32::IsWindowOf(dialog.Parent())) {
            owner = dialog.Parent();
        }
        Window w = fsx::win32::CreateDialogFromTemplate(bytes.Data(), owner, this);
        if (w == nullptr) {
            Diagnose("cannot create the real dialog " + std::to_string(dialog.TemplateId()) +
                     " (error " + std::to_string(fsx::win32::LastError()) +
                     "); it stays in the window model");
            return;
        }
        RealDialog real;
        real.window = w;
        real.controls = fsx::win32::ChildWindows(w);
        if (real.controls.size() != dialog.Controls().size()) {
            Diagnose("the real dialog " + std::to_string(dialog.TemplateId()) + " has " +
                     std::to_string(real.controls.size()) + " controls, its template " +
                     std::to_string(dialog.Controls().size()) + "; it stays in the window model");
            fsx::win32::DestroyWindowOf(w);
            return;
        }
        real.shown.resize(real.controls.size());
        for (std::size_t i = 0; i < real.controls.size(); ++i)
            if (dialog.Controls()[i]->Kind() == ControlKind::ProgressBar &&
                fsx::win32::HoldPaints(real.controls[i]))
                real.bars.push_back(real.controls[i]);
        dialogs_.emplace(&dialog, std::move(real));
    }

    void Destroying(DialogWindow& dialog) override {
        auto it = dialogs_.find(&dialog);
        if (it == dialogs_.end()) return;
        fsx::win32::DestroyWindowOf(it->second.window);
        dialogs_.erase(it);
    }

    void Changed(DialogWindow& dialog) override {
        RealDialog* real = Find(dialog);
        if (real == nullptr) return;
        real->dirty = true;
        // Showing and hiding happen at once, the rest when the windows are seen next. A modal
        // dialog ended in its own loop is destroyed as soon as the loop returns: it is hidden at
        // the next look, or destroyed before that. (Under Wine without a window manager, hiding
        // a shown window waits two seconds for the manager; destroying it does not.) A modeless
        // one (the progress window) stays until its object goes, so it is hidden now: what
        // comes next (the completion notice) is not shown over it.
        const bool destroyedSoon = dialog.Ended() && windows_.WaitingDialog() == &dialog;
        if (real->frame.visible != dialog.Visible() && !destroyedSoon) Sync(dialog, *real);
    }

    void ProgressMessage(Control& bar, UINT message, WPARAM wParam, LPARAM lParam) override {
        RealDialog* real = Find(bar.Dialog());
        if (real == nullptr || bar.Kind() != ControlKind::ProgressBar) return;
        fsx::win32::SendHoldingPaints(real->controls[bar.Dialog().IndexOf(bar)], message, wParam,
                                      lParam);
    }

    void Repaint(DialogWindow& dialog) override {
        RealDialog* real = Find(dialog);
        if (real == nullptr) return;
        // What the model changed is painted now; what the system invalidates, at the next frame.
        if (real->dirty) {
            Sync(dialog, *real);
            fsx::win32::UpdateWindowOf(real->window);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFrame_ < frameGap_) return;
        PaintBars(*real);
        fsx::win32::PumpMessages(nullptr, &RealDialogs::DropInput, this, false);
        // Painting takes at most a fifth of the time: under Wine a paint costs milliseconds.
        lastFrame_ = std::chrono::steady_clock::now();
        frameGap_ = std::max<std::chrono::steady_clock::duration>(kFrame, 4 * (lastFrame_ - now));
    }

    void Idle(DialogWindow& waiting) override {
        for (auto& [model, real] : dialogs_) {
            if (real.dirty) Sync(*model, real);
            PaintBars(real);
        }
        RealDialog* real = Find(waiting);
        fsx::win32::PumpMessages(real != nullptr ? real->window : nullptr, &RealDialogs::DropInput,
                                 this, false);
    }

    // A text set into an edit goes in as a paste over its whole text (EM_SETSEL, EM_REPLACESEL);
    // the model takes what the real edit then holds, held to the model's limit in bytes. What
    // the model would refuse (no such control, disabled, hidden, no edit) is left to it, with
    // its reasons.
    bool CarryOut(DialogWindow& dialog, const Input& input) override {
        if (input.kind == Input::Kind::Click) return Click(dialog, input);
        if (input.kind == Input::Kind::Close) return Close(dialog);
        if (input.kind == Input::Kind::Focus) return Focus(dialog, input);
        if (input.kind == Input::Kind::Key) return Key(dialog, input);
        if (input.kind != Input::Kind::SetText) return false;
        RealDialog* real = Find(dialog);
        Control* c = dialog.FindControl(input.control);
        if (real == nullptr || c == nullptr || !c->Enabled() || !c->Visible() ||
            c->Kind() != ControlKind::Edit || (c->Style() & ES_READONLY))
            return false;
        const std::size_t index = dialog.IndexOf(*c);
        Window edit = real->controls[index];
        if (real->dirty) Sync(dialog, *real);
        const std::u16string text = Utf16FromCp932(input.text);
        fsx::win32::Send(edit, EM_SETSEL, 0, -1);
        fsx::win32::Send(edit, EM_REPLACESEL, FALSE, reinterpret_cast<std::intptr_t>(text.c_str()));
        const std::string held = fsx::win32::Cp932FromUtf16(fsx::win32::GetText(edit));
        // What the real edit shows now, until the model says otherwise.
        Shown& shown = real->shown[index];
        shown.text = held;
        shown.selStart = shown.selEnd = SIZE_MAX;
        windows_.SetSelection(*c, 0, c->Text().size());
        windows_.ReplaceSelection(*c, held);
        return true;
    }

    // A click on a button, after the key filter has seen it: BM_CLICK on the real button, whose
    // BN_CLICKED is the model's click (focus by mouse, a radio button checked in its group, the
    // command). Where the real dialog manager checked other radio buttons than the model, that
    // is said; the real ones then show the model's.
    bool Click(DialogWindow& dialog, const Input& input) {
        RealDialog* real = Find(dialog);
        Control* c = dialog.FindControl(input.control);
        if (real == nullptr || c == nullptr || !c->Enabled() || !c->Visible() || !c->IsButton())
            return false;
        if (real->dirty) Sync(dialog, *real);
        const HWND dh = dialog.Handle();
        if (windows_.FilterMessage(dialog, WM_LBUTTONDOWN, 0, c->Handle())) return true;
        if (windows_.FindDialog(dh) != &dialog || dialog.Ended()) return true;
        clicking_ = c;
        clickingWindow_ = real->controls[dialog.IndexOf(*c)];
        fsx::win32::Send(clickingWindow_, BM_CLICK, 0, 0);
        const bool heard = clicking_ == nullptr;
        clicking_ = nullptr;
        clickingWindow_ = nullptr;
        // The button did not say it was clicked: the model clicks it.
        if (!heard && windows_.FindDialog(dh) == &dialog && !dialog.Ended()) windows_.Click(*c);
        return true;
    }

    // A mouse click into a control, after the key filter has seen it: the dialog manager moves
    // the focus (WM_NEXTDLGCTL), and the caret goes to the end of an edit's text, where the
    // click puts it.
    bool Focus(DialogWindow& dialog, const Input& input) {
        RealDialog* real = Find(dialog);
        Control* c = dialog.FindControl(input.control);
        if (real == nullptr || c == nullptr || !c->Enabled() || !c->Visible() || !c->CanTakeFocus())
            return false;
        if (real->dirty) Sync(dialog, *real);
        const HWND dh = dialog.Handle();
        if (windows_.FilterMessage(dialog, WM_LBUTTONDOWN, 0, c->Handle())) return true;
        if (windows_.FindDialog(dh) != &dialog || dialog.Ended()) return true;
        const std::size_t index = dialog.IndexOf(*c);
        fsx::win32::Send(real->window, WM_NEXTDLGCTL,
                         reinterpret_cast<std::uintptr_t>(real->controls[index]), TRUE);
        real->focus = c;
        real->shown[index].selStart = real->shown[index].selEnd = SIZE_MAX;
        windows_.FocusControl(*c, FocusHow::Mouse);
        return true;
    }

    // A key: pressed on the keyboard (SendInput) of the real dialog, which has the model's
    // focus; when it arrives, the dialog's key filter and then the dialog manager's rules take it.
    // The other messages of the keystroke (the modifiers, the releases) are dropped.
    bool Key(DialogWindow& dialog, const Input& input) {
        RealDialog* real = Find(dialog);
        if (real == nullptr) return false;
        Sync(dialog, *real);
        CompareMoves(dialog, *real, input.key);
        if (!fsx::win32::SendKey(real->window, input.key.key, input.key.shift, input.key.ctrl,
                                 input.key.alt))
            return false;
        pressing_ = &input;
        pressingDialog_ = &dialog;
        const auto start = std::chrono::steady_clock::now();
        while (pressing_ != nullptr &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
            fsx::win32::PumpMessages(nullptr, &RealDialogs::TakeKey, this, false);
            if (pressing_ != nullptr) fsx::win32::WaitForMessage(10);
        }
        if (pressing_ == nullptr) return true;
        pressing_ = nullptr;
        Diagnose("the key " + std::to_string(input.key.key) + " did not reach the real dialog " +
                 std::to_string(dialog.TemplateId()) + "; the window model takes it");
        return false;
    }

    // Where Tab and the arrows move the focus, by the real dialog manager and by the model's:
    // a difference is said (and fails the real-window tests).
    void CompareMoves(const DialogWindow& dialog, const RealDialog& real, const KeyStroke& key) {
        const Control* focus = dialog.Focus();
        if (focus == nullptr || key.ctrl || key.alt) return;
        const bool tab = key.key == VK_TAB;
        const bool arrow =
            key.key == VK_LEFT || key.key == VK_RIGHT || key.key == VK_UP || key.key == VK_DOWN;
        if (!tab && !(arrow && focus->Kind() != ControlKind::Edit)) return;
        const bool previous = tab ? key.shift : key.key == VK_LEFT || key.key == VK_UP;
        const Window from = real.controls[dialog.IndexOf(*focus)];
        const Window byReal = tab ? fsx::win32::NextTabItem(real.window, from, previous)
                                  : fsx::win32::NextGroupItem(real.window, from, previous);
        const Control* byModel = tab ? DialogManager::NextTabStop(dialog, focus, previous)
                                     : DialogManager::NextInGroup(dialog, *focus, previous);
        const Window modelWindow =
            byModel != nullptr ? real.controls[dialog.IndexOf(*byModel)] : from;
        if (byReal == modelWindow || (byReal == nullptr && byModel == nullptr)) return;
        auto name = [&](Window w) {
            for (std::size_t i = 0; i < real.controls.size(); ++i)
                if (real.controls[i] == w) return std::to_string(dialog.Controls()[i]->Id());
            return std::string("none");
        };
        Diagnose(std::string(tab ? "Tab" : "an arrow") + " from control " +
                 std::to_string(focus->Id()) + " of dialog " + std::to_string(dialog.TemplateId()) +
                 " goes to " + name(byReal) + " by the real dialog manager, to " +
                 name(modelWindow) + " by the window model");
    }

    static bool TakeKey(void* context, const fsx::win32::QueuedMessage& m) {
        auto* self = static_cast<RealDialogs*>(context);
        if (self->pressing_ != nullptr && fsx::win32::IsKeyDown(m.message) &&
            static_cast<int>(m.wParam) == self->pressing_->key.key) {
            RealDialog* real = self->Find(*self->pressingDialog_);
            if (real != nullptr && fsx::win32::IsSelfOrChild(real->window, m.window)) {
                const Input input = *self->pressing_;
                DialogWindow& dialog = *self->pressingDialog_;
                self->pressing_ = nullptr;
                DialogManager(self->windows_).Apply(dialog, input);
                return true;
            }
        }
        return DropInput(context, m);
    }

    // The close box: SC_CLOSE to the real dialog, whose WM_CLOSE is the model's close box.
    bool Close(DialogWindow& dialog) {
        RealDialog* real = Find(dialog);
        if (real == nullptr || !dialog.HasCloseBox()) return false;
        closing_ = &dialog;
        fsx::win32::Send(real->window, WM_SYSCOMMAND, SC_CLOSE, 0);
        const bool heard = closing_ == nullptr;
        closing_ = nullptr;
        if (!heard && windows_.FindDialog(dialog.Handle()) == &dialog)
            windows_.Send(dialog.Handle(), WM_CLOSE, 0, 0);
        return true;
    }

    bool DialogMessage(Window w, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) override {
        if (message == WM_COMMAND && clicking_ != nullptr && HIWORD(wParam) == BN_CLICKED &&
            reinterpret_cast<Window>(lParam) == clickingWindow_) {
            Control* c = clicking_;
            clicking_ = nullptr;
            DialogWindow& dialog = c->Dialog();
            const std::vector<bool> realChecks = RealChecks(dialog);
            windows_.Click(*c);
            CompareChecks(dialog, realChecks);
            return true;
        }
        if (message == WM_CLOSE && closing_ != nullptr) {
            RealDialog* real = Find(*closing_);
            if (real != nullptr && real->window == w) {
                DialogWindow* dialog = closing_;
                closing_ = nullptr;
                windows_.Send(dialog->Handle(), WM_CLOSE, 0, 0);
                return true;
            }
        }
        return false;
    }

    // The checks of the real radio buttons, in the model's order (false for other controls).
    std::vector<bool> RealChecks(const DialogWindow& dialog) {
        std::vector<bool> checks(dialog.Controls().size(), false);
        RealDialog* real = Find(dialog);
        if (real == nullptr) return checks;
        for (std::size_t i = 0; i < checks.size(); ++i)
            if (dialog.Controls()[i]->Kind() == ControlKind::AutoRadioButton)
                checks[i] = fsx::win32::Send(real->controls[i], BM_GETCHECK, 0, 0) == BST_CHECKED;
        return checks;
    }

    void CompareChecks(DialogWindow& dialog, const std::vector<bool>& realChecks) {
        if (windows_.FindDialog(dialog.Handle()) != &dialog) return;
        const auto& controls = dialog.Controls();
        for (std::size_t i = 0; i < controls.size() && i < realChecks.size(); ++i) {
            const Control& c = *controls[i];
            if (c.Kind() != ControlKind::AutoRadioButton || c.Checked() == realChecks[i]) continue;
            Diagnose("radio button " + std::to_string(c.Id()) + " of dialog " +
                     std::to_string(dialog.TemplateId()) + " is " +
                     (realChecks[i] ? "checked" : "unchecked") + " by the real dialog manager, " +
                     (c.Checked() ? "checked" : "unchecked") + " by the window model");
            if (RealDialog* real = Find(dialog)) real->shown[i].known = false;
            Changed(dialog);
        }
    }

    Window RealOf(HWND window) const {
        for (const auto& [model, real] : dialogs_)
            if (model->Handle() == window) return real.window;
        return window;
    }

    // The real window of a dialog goes onto parent (back to the desktop when null), its frame
    // at the template's position in the parent's client area: it was made without a parent, in
    // screen coordinates, which would otherwise count from the new parent's client area (a
    // child) or stay where the screen has them (owned, under Wine).
    bool Reparent(HWND window, Window parent) {
        for (const auto& [model, real] : dialogs_) {
            if (model->Handle() != window) continue;
            if (!fsx::win32::SetParent(real.window, parent)) return false;
            return fsx::win32::PlaceDialog(real.window, model->Template().x, model->Template().y);
        }
        return false;
    }

  private:
    RealDialog* Find(const DialogWindow& dialog) {
        auto it = dialogs_.find(&dialog);
        return it == dialogs_.end() ? nullptr : &it->second;
    }

    // The script plays the person and the model holds what the dialogs show: keys and clicks that
    // reach the program's real windows otherwise (someone at the virtual display) would change
    // a real control behind the model's back, so they are dropped.
    static bool DropInput(void* context, const fsx::win32::QueuedMessage& m) {
        if (!fsx::win32::IsInputMessage(m.message)) return false;
        auto* self = static_cast<RealDialogs*>(context);
        for (const auto& [model, real] : self->dialogs_)
            if (fsx::win32::IsSelfOrChild(real.window, m.window)) return true;
        return false;
    }

    static void PaintBars(RealDialog& real) {
        for (Window bar : real.bars) fsx::win32::PaintHeld(bar);
    }

    void Sync(const DialogWindow& dialog, RealDialog& real) {
        real.dirty = false;
        const auto& controls = dialog.Controls();
        for (std::size_t i = 0; i < controls.size(); ++i)
            SyncControl(*controls[i], real.controls[i], real.shown[i]);
        Shown& f = real.frame;
        if (!f.known || f.text != dialog.Title()) {
            fsx::win32::SetText(real.window, Utf16FromCp932(dialog.Title()));
            f.text = dialog.Title();
        }
        if (!f.known || f.enabled != dialog.Enabled()) {
            fsx::win32::EnableWindowOf(real.window, dialog.Enabled());
            f.enabled = dialog.Enabled();
        }
        f.known = true;
        if (f.visible != dialog.Visible()) {
            fsx::win32::ShowWindowOf(real.window, dialog.Visible());
            f.visible = dialog.Visible();
        }
        // The focus within a shown dialog, then the selection of the focused edit.
        const Control* focus = dialog.Focus();
        if (dialog.Visible() && focus != real.focus && focus != nullptr) {
            fsx::win32::SetFocusTo(real.controls[dialog.IndexOf(*focus)]);
            real.focus = focus;
            for (std::size_t i = 0; i < controls.size(); ++i)
                if (controls[i]->Kind() == ControlKind::Edit)
                    real.shown[i].selStart = real.shown[i].selEnd = SIZE_MAX;
            if (focus->Kind() == ControlKind::Edit)
                SyncControl(*focus, real.controls[dialog.IndexOf(*focus)],
                            real.shown[dialog.IndexOf(*focus)]);
        }
    }

    static void SyncControl(const Control& c, Window w, Shown& s) {
        if (!s.known || s.text != c.Text()) {
            fsx::win32::SetText(w, Utf16FromCp932(c.Text()));
            s.text = c.Text();
            s.selStart = s.selEnd = SIZE_MAX;  // setting the text moves the caret
        }
        if (!s.known || s.enabled != c.Enabled()) {
            fsx::win32::EnableWindowOf(w, c.Enabled());
            s.enabled = c.Enabled();
        }
        if (!s.known || s.visible != c.Visible()) {
            fsx::win32::ShowWindowOf(w, c.Visible());
            s.visible = c.Visible();
        }
        switch (c.Kind()) {
            case ControlKind::AutoRadioButton: {
                if (!s.known || s.checked != c.Checked()) {
                    fsx::win32::Send(w, BM_SETCHECK, c.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
                    s.checked = c.Checked();
                }
                // The button control gives a radio button that is clicked or checked the tab stop
                // (so Tab would stop at the checked one); the template says whether it has one,
                // and Tab goes by the template, as in the window model.
                const bool tabStop = (c.Style() & WS_TABSTOP) != 0;
                if (fsx::win32::HasStyle(w, WS_TABSTOP) != tabStop)
                    fsx::win32::SetStyle(w, WS_TABSTOP, tabStop);
                break;
            }
            case ControlKind::Edit:
                // The model holds the limit in bytes; the real edit counts characters, of which
                // a text has no more than it has bytes, so the model's texts always fit.
                if (!s.known || s.limit != c.Limit()) {
                    fsx::win32::Send(w, EM_LIMITTEXT, c.Limit(), 0);
                    s.limit = c.Limit();
                }
                if (s.selStart != c.SelectionStart() || s.selEnd != c.SelectionEnd()) {
                    const bool caretAtStart =
                        c.Caret() == c.SelectionStart() && c.SelectionStart() != c.SelectionEnd();
                    const std::uintptr_t a = Units(c.Text(), c.SelectionStart()),
                                         e = Units(c.Text(), c.SelectionEnd());
                    // EM_SETSEL puts the caret at its second position.
                    if (caretAtStart)
                        fsx::win32::Send(w, EM_SETSEL, e, static_cast<std::intptr_t>(a));
                    else
                        fsx::win32::Send(w, EM_SETSEL, a, static_cast<std::intptr_t>(e));
                    s.selStart = c.SelectionStart();
                    s.selEnd = c.SelectionEnd();
                }
                break;
            default:
                break;
        }
        s.known = true;
    }

    WindowSystem& windows_;
    std::map<const DialogWindow*, RealDialog> dialogs_;
    RealDialogs* previous_;
    Control* clicking_ = nullptr;  // the button that BM_CLICK is clicking
    Window clickingWindow_ = nullptr;
    DialogWindow* closing_ = nullptr;  // the dialog that SC_CLOSE is closing
    const Input* pressing_ = nullptr;  // the key on its way to pressingDialog_
    DialogWindow* pressingDialog_ = nullptr;
    std::chrono::steady_clock::time_point lastFrame_{};
    std::chrono::steady_clock::duration frameGap_ = kFrame;
};

}  // namespace

std::unique_ptr<WindowBackend> MakeRealDialogs(WindowSystem& windows) {
    return std::make_unique<RealDialogs>(windows);
}

void* RealWindowOf(HWND window) { return current != nullptr ? current->RealOf(window) : window; }

bool ReparentRealDialog(HWND dialog, void* parent) {
    return current != nullptr && current->Reparent(dialog, parent);
}

}  // namespace fsx::framework::win32
