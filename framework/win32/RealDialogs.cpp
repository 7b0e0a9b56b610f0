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
#include "framework/Session.h"
#include "framework/WindowModel.h"
#include "framework/cp932/Cp932.h"
#include "framework/cp932/Cp932Steps.h"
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

// The byte offset of the first characters of a code page 932 text (each is one UTF-16 unit).
std::size_t BytesOfCharacters(const std::string& text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < text.size(); ++n)
        at += cp932::CharLength(text, at);
    return std::min(at, text.size());
}

// While a person sits at the real windows, the waiting dialog looks for their input this often
// when nothing comes (any message ends the wait at once).
constexpr std::uint32_t kPersonWaitMs = 200;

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
        fsx::win32::PumpMessages(real != nullptr ? real->window : nullptr,
                                 Person() ? &RealDialogs::PersonInput : &RealDialogs::DropInput,
                                 this, false);
    }

    bool WaitForPerson(DialogWindow& waiting) override {
        RealDialog* real = Find(waiting);
        if (real == nullptr || !real->frame.visible || !fsx::win32::IsWindowOf(real->window))
            return false;
        if (real->dirty) Sync(waiting, *real);
        fsx::win32::WaitForMessage(kPersonWaitMs);
        return fsx::win32::PumpMessages(real->window, &RealDialogs::PersonInput, this, false);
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
        if (input.kind == Input::Kind::Type) return Type(dialog, input);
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

    // Text typed into the focused edit: each character goes to the dialog's key filter (as
    // WM_CHAR), then to the real edit, whose rules (its limit, digits only) take it or not; the
    // model takes what the edit then holds, held to its limit in bytes. Typing into anything
    // but an edit (mnemonics), and what the model refuses, are left to the model.
    bool Type(DialogWindow& dialog, const Input& input) {
        RealDialog* real = Find(dialog);
        Control* edit = dialog.Focus();
        if (real == nullptr || edit == nullptr || !edit->Enabled() ||
            edit->Kind() != ControlKind::Edit)
            return false;
        const HWND dh = dialog.Handle();
        const std::string& t = input.text;
        for (std::size_t i = 0; i < t.size();) {
            if (windows_.FindDialog(dh) != &dialog || dialog.Ended()) return true;
            edit = dialog.Focus();
            if (edit == nullptr || !edit->Enabled() || edit->Kind() != ControlKind::Edit) {
                // The key filter moved the focus off the edit: the rest as the model types it.
                Input rest = input;
                rest.text = t.substr(i);
                DialogManager(windows_).Apply(dialog, rest);
                return true;
            }
            if (real->dirty) Sync(dialog, *real);
            const std::size_t n = cp932::CharLength(t, i);
            const std::string character = t.substr(i, n);
            unsigned code = static_cast<unsigned char>(t[i]);
            if (n == 2) code = (code << 8) | static_cast<unsigned char>(t[i + 1]);
            i += n;
            if (windows_.FilterMessage(dialog, WM_CHAR, code, edit->Handle())) continue;
            const std::size_t index = dialog.IndexOf(*edit);
            const std::u16string unit = Utf16FromCp932(character);
            if (unit.empty()) continue;
            fsx::win32::Send(real->controls[index], WM_CHAR, unit[0], 1);
            TakeEditText(*edit, real->controls[index], real->shown[index]);
        }
        if (windows_.FindDialog(dh) == &dialog && real->dirty) Sync(dialog, *real);
        return true;
    }

    // The model takes what the real edit holds now: the part that changed (between what the two
    // texts begin and end with) replaces the model's, held to its limit in bytes. Until the real
    // windows are next brought in line, what the real edit shows is known.
    void TakeEditText(Control& edit, Window w, Shown& shown) {
        const std::u16string now = fsx::win32::GetText(w);
        const std::string held = fsx::win32::Cp932FromUtf16(now);
        shown.text = held;
        shown.selStart = shown.selEnd = SIZE_MAX;
        const std::string& old = edit.Text();
        if (held == old) return;
        const std::u16string before = Utf16FromCp932(old);
        std::size_t prefix = 0;
        while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix])
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < before.size() - prefix && suffix < now.size() - prefix &&
               before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
            ++suffix;
        const std::size_t start = BytesOfCharacters(old, prefix);
        const std::size_t end = BytesOfCharacters(old, before.size() - suffix);
        const std::size_t from = BytesOfCharacters(held, prefix);
        const std::size_t to = BytesOfCharacters(held, now.size() - suffix);
        windows_.ReplaceText(edit, start, end, std::string_view(held).substr(from, to - from));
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
        if (!syncing_ && (message == WM_COMMAND || message == WM_CLOSE) && Person())
            return PersonNotice(w, message, wParam, lParam);
        return false;
    }

    // What the real dialog tells of a person's doing becomes the model's: a changed edit text,
    // a clicked button (a click, Space or a mnemonic: the model's click; Enter or Esc that the
    // dialog manager turned into the button's command: the command), a command, the close box.
    bool PersonNotice(Window w, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) {
        DialogWindow* dialog = nullptr;
        RealDialog* real = nullptr;
        for (auto& [model, r] : dialogs_)
            if (r.window == w) {
                dialog = const_cast<DialogWindow*>(model);
                real = &r;
            }
        if (dialog == nullptr || dialog != windows_.WaitingDialog() || dialog->Ended())
            return false;
        if (message == WM_CLOSE) {
            ++acted_;
            if (dialog->HasCloseBox()) windows_.Send(dialog->Handle(), WM_CLOSE, 0, 0);
            return true;
        }
        const auto from = reinterpret_cast<Window>(lParam);
        Control* c = from != nullptr ? ControlOf(*dialog, *real, from) : nullptr;
        const unsigned code = HIWORD(wParam);
        if (c != nullptr && c->Kind() == ControlKind::Edit) {
            if (code == EN_CHANGE) {
                const std::size_t index = dialog->IndexOf(*c);
                TakeEditText(*c, real->controls[index], real->shown[index]);
            }
            return true;
        }
        if (code != BN_CLICKED) return true;
        ++acted_;
        const bool byKey = personMessage_ != nullptr &&
                           fsx::win32::IsKeyDown(personMessage_->message) &&
                           (personMessage_->wParam == static_cast<std::uintptr_t>(VK_RETURN) ||
                            personMessage_->wParam == static_cast<std::uintptr_t>(VK_ESCAPE));
        if (c != nullptr && c->IsButton() && c->Enabled() && !byKey)
            windows_.Click(*c);
        else
            windows_.Command(*dialog, static_cast<int>(LOWORD(wParam)));
        return true;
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

    bool Person() const { return windows_.GetSession().Person().PersonAtRealWindows(); }

    static Control* ControlOf(const DialogWindow& dialog, const RealDialog& real, Window w) {
        for (std::size_t i = 0; i < real.controls.size(); ++i)
            if (fsx::win32::IsSelfOrChild(real.controls[i], w)) return dialog.Controls()[i].get();
        return nullptr;
    }

    // A person's key, character or mouse button on the real windows, as the Windows framework's
    // modal loop takes it: the dialog's key filter first (keys, characters and the left button,
    // as the model's dialog manager gives them to it), then the system's dialog manager
    // (IsDialogMessage) and the real control. The model takes what came of it (PersonNotice, the
    // focus and the selection), and the real windows then show the model's state. Input to
    // another than the waiting dialog is dropped; that of windows that are not the program's
    // dialogs (a real box, the save dialog) goes its way.
    static bool PersonInput(void* context, const fsx::win32::QueuedMessage& m) {
        if (!fsx::win32::IsInputMessage(m.message)) return false;
        return static_cast<RealDialogs*>(context)->TakePersonInput(m);
    }

    bool TakePersonInput(const fsx::win32::QueuedMessage& m) {
        DialogWindow* dialog = nullptr;
        RealDialog* real = nullptr;
        for (auto& [model, r] : dialogs_)
            if (fsx::win32::IsSelfOrChild(r.window, m.window)) {
                dialog = const_cast<DialogWindow*>(model);
                real = &r;
            }
        if (dialog == nullptr) return false;
        if (dialog != windows_.WaitingDialog() || dialog->Ended() || !dialog->Visible())
            return true;
        const HWND dh = dialog->Handle();
        if (real->dirty) Sync(*dialog, *real);
        const Control* target = ControlOf(*dialog, *real, m.window);
        const bool key = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
        const bool character = m.message == WM_CHAR || m.message == WM_SYSCHAR;
        if (key || character || m.message == WM_LBUTTONDOWN) {
            KeyStroke held;
            held.key = key ? static_cast<int>(m.wParam) : 0;
            held.shift = fsx::win32::KeyIsDown(VK_SHIFT);
            held.ctrl = fsx::win32::KeyIsDown(VK_CONTROL);
            held.alt = fsx::win32::KeyIsDown(VK_MENU);
            WPARAM wParam = m.wParam;
            if (character) {
                // The dialog's filter reads characters in code page 932.
                const std::string bytes =
                    fsx::win32::Cp932FromUtf16(std::u16string(1, static_cast<char16_t>(m.wParam)));
                wParam = bytes.size() == 2 ? (static_cast<unsigned char>(bytes[0]) << 8) |
                                                 static_cast<unsigned char>(bytes[1])
                         : bytes.size() == 1 ? static_cast<unsigned char>(bytes[0])
                                             : '?';
            }
            windows_.SetHeldModifiers(&held);
            const bool consumed = windows_.FilterMessage(*dialog, m.message, wParam,
                                                         target != nullptr ? target->Handle() : dh);
            windows_.SetHeldModifiers(nullptr);
            if (consumed) {
                AfterPerson(dh, false, false);
                return true;
            }
            if (windows_.FindDialog(dh) != dialog || dialog->Ended()) return true;
            if (real->dirty) Sync(*dialog, *real);
        }
        const fsx::win32::QueuedMessage* outer = personMessage_;
        personMessage_ = &m;
        const unsigned actedBefore = acted_;
        fsx::win32::DeliverToDialog(real->window, m);
        personMessage_ = outer;
        // A command or click that the program acted on may have moved the focus (and shown a
        // box, after which the system gives the real focus back where it was): then the
        // model's focus stands.
        AfterPerson(dh, acted_ == actedBefore, fsx::win32::IsMouseButton(m.message));
        return true;
    }

    // After a person's message: where the real dialog manager or control put the focus and the
    // focused edit's selection, the model puts them too (byReal); then the real windows show the
    // model, which the program may have changed meanwhile.
    void AfterPerson(HWND dh, bool byReal, bool byMouse) {
        DialogWindow* dialog = windows_.FindDialog(dh);
        if (dialog == nullptr || dialog->Ended()) return;
        RealDialog* real = Find(*dialog);
        if (real == nullptr) return;
        const Window focused = fsx::win32::FocusedWindow();
        Control* c = ControlOf(*dialog, *real, focused);
        if (byReal && c != nullptr && c != dialog->Focus() && c->CanTakeFocus()) {
            real->focus = c;
            windows_.FocusControl(*c, byMouse ? FocusHow::Mouse : FocusHow::Keyboard);
        }
        if (byReal && c != nullptr && c == dialog->Focus() && c->Kind() == ControlKind::Edit) {
            const std::size_t index = dialog->IndexOf(*c);
            Shown& shown = real->shown[index];
            if (fsx::win32::Cp932FromUtf16(fsx::win32::GetText(focused)) == c->Text()) {
                std::size_t start = 0, end = 0;
                fsx::win32::GetEditSelection(focused, start, end);
                const std::size_t a = BytesOfCharacters(c->Text(), start),
                                  e = BytesOfCharacters(c->Text(), end);
                if (a != c->SelectionStart() || e != c->SelectionEnd()) {
                    // A selection made backwards keeps its caret at the start.
                    const bool caretAtStart = a != e && a < c->SelectionStart();
                    windows_.SetSelection(*c, caretAtStart ? e : a, caretAtStart ? a : e);
                }
                shown.text = c->Text();
                shown.selStart = c->SelectionStart();
                shown.selEnd = c->SelectionEnd();
            }
        }
        if (windows_.FindDialog(dh) != dialog || dialog->Ended()) return;
        if (real->dirty) Sync(*dialog, *real);
        // The system may have moved the real focus (a box closing gives it back where it was):
        // the model's stands.
        const Control* focus = dialog->Focus();
        if (!byReal && focus != nullptr && dialog->Visible() &&
            fsx::win32::IsSelfOrChild(real->window, fsx::win32::FocusedWindow()) &&
            ControlOf(*dialog, *real, fsx::win32::FocusedWindow()) != focus) {
            real->focus = nullptr;
            Sync(*dialog, *real);
        }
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
        // What the real controls tell of the changes made here is no one's doing.
        const bool outer = syncing_;
        syncing_ = true;
        SyncWindows(dialog, real);
        syncing_ = outer;
    }

    void SyncWindows(const DialogWindow& dialog, RealDialog& real) {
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
    const fsx::win32::QueuedMessage* personMessage_ = nullptr;  // the person's, being delivered
    bool syncing_ = false;
    unsigned acted_ = 0;  // commands, clicks and closes of a person that the model carried out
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
