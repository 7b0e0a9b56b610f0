#include "framework/WindowModel.h"

#include <algorithm>

#include "framework/DialogManager.h"
#include "framework/HostWindow.h"
#include "framework/KeyState.h"
#include "framework/NativeBoxes.h"
#include "framework/Session.h"
#include "framework/WindowStyles.h"
#include "framework/WindowsChoice.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework {

namespace {

// Moves a position off the second byte of a double-byte character. In a text of one such character
// and an "a", position 1 becomes 0, 2 stays, and anything from 3 on becomes the length 3.
std::size_t CharStartAtOrBefore(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    return cp932::IsTrailByte(text, pos) ? pos - 1 : pos;
}

// A reversed range answers its low end, so 10 to 5 gives 10; std::clamp would be undefined there.
int Clamp(int value, int low, int high) {
    if (high < low) return low;
    return std::min(std::max(value, low), high);
}

}  // namespace

// ---- Control ----

Control::Control(DialogWindow& dialog, const ControlTemplate& t, HWND handle)
    : dialog_(&dialog),
      handle_(handle),
      id_(t.id),
      kind_(t.kind),
      style_(t.style),
      exStyle_(t.exStyle),
      text_(t.text),
      enabled_((t.style & WS_DISABLED) == 0),
      visible_((t.style & WS_VISIBLE) != 0) {}

bool Control::IsTabStop() const { return (style_ & WS_TABSTOP) != 0; }
bool Control::StartsGroup() const { return (style_ & WS_GROUP) != 0; }
bool Control::IsButton() const {
    return kind_ == ControlKind::PushButton || kind_ == ControlKind::AutoRadioButton;
}
bool Control::DigitsOnly() const { return kind_ == ControlKind::Edit && (style_ & ES_NUMBER); }

// Looks at the control's own flags only; whether its dialog is shown or enabled is not considered.
bool Control::CanTakeFocus() const {
    if (!visible_ || !enabled_) return false;
    return kind_ == ControlKind::Edit || IsButton();
}

// Finds the first character marked by a single ampersand, in upper case, or 0. "A && &b" gives
// 'B', since the doubled ampersand is a literal one and is stepped over. Edits and progress bars
// have no mnemonic, nor do statics with SS_NOPREFIX.
char Control::Mnemonic() const {
    if (kind_ == ControlKind::Edit || kind_ == ControlKind::ProgressBar) return 0;
    if (kind_ == ControlKind::Static && (style_ & SS_NOPREFIX)) return 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text_[i]);
        // The pair is skipped as a whole, because a second byte can lie in the range of lead bytes
        // and would put the scan out of step.
        if (cp932::IsLeadByte(c)) {
            ++i;
            continue;
        }
        if (c != '&' || i + 1 >= text_.size()) continue;
        unsigned char next = static_cast<unsigned char>(text_[i + 1]);
        if (next == '&') {
            ++i;
            continue;
        }
        // A marked double-byte character does not fit the single char answered, so the search ends
        // without a mnemonic.
        if (cp932::IsLeadByte(next)) return 0;
        return static_cast<char>(next >= 'a' && next <= 'z' ? next - 'a' + 'A' : next);
    }
    return 0;
}

// ---- DialogWindow ----

DialogWindow::DialogWindow(const DialogTemplate& t, HWND handle, HWND parent,
                           DialogHandler* handler)
    : template_(&t), handle_(handle), parent_(parent), handler_(handler), title_(t.title) {
    // WS_VISIBLE is not applied here: the dialog stays hidden until FinishInitialisation or
    // RunModal shows it.
    enabled_ = (t.style & WS_DISABLED) == 0;
}

bool DialogWindow::HasCloseBox() const { return (template_->style & WS_SYSMENU) != 0; }

// When several controls share an id, the first in template order is found. kNoControlId is refused
// because it does not identify a control.
Control* DialogWindow::FindControl(int id) const {
    if (id == kNoControlId) return nullptr;
    for (const auto& c : controls_)
        if (c->Id() == id) return c.get();
    return nullptr;
}

std::size_t DialogWindow::IndexOf(const Control& c) const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].get() == &c) return i;
    // The number of controls stands for "not found", so the answer must be checked before it is
    // used as an index.
    return controls_.size();
}

// ---- WindowSystem ----

WindowSystem::WindowSystem(Session& session)
    : session_(session), backend_(platform::MakeWindowBackend(*this)) {}
WindowSystem::~WindowSystem() = default;

HWND WindowSystem::NewHandle() {
    while (foreignNumbers_.count(nextHandle_) != 0) ++nextHandle_;
    // Handles count upwards and skip numbers already seen as host windows; otherwise a host handle
    // would be taken for a dialog or control. With 7 next and 7 and 8 foreign, the answer is 9.
    return HwndFromNumber(nextHandle_++);
}

DialogWindow* WindowSystem::CreateDialogWindow(UINT templateId, HWND parent,
                                               DialogHandler* handler) {
    // An unknown template id gives null before a handle is used up. The new dialog is neither
    // shown nor focused here.
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (t == nullptr) return nullptr;
    HWND h = NewHandle();
    auto dialog = std::make_unique<DialogWindow>(*t, h, parent, handler);
    for (const ControlTemplate& ct : t->controls) {
        auto control = std::make_unique<Control>(*dialog, ct, NewHandle());
        // The map only borrows the pointer; the dialog owns its controls, and DestroyDialog has to
        // take the entries out again.
        controls_[control->Handle()] = control.get();
        dialog->controls_.push_back(std::move(control));
    }
    DialogWindow* raw = dialog.get();
    dialogs_[h] = std::move(dialog);
    // A look-up may have remembered "not found" for a handle that now exists.
    ForgetLookUps();
    if (backend_) backend_->Created(*raw);
    return raw;
}

void WindowSystem::DestroyDialog(HWND h) {
    auto it = dialogs_.find(h);
    if (it == dialogs_.end()) return;
    DialogWindow& d = *it->second;
    // The backend is told first, while the dialog and its controls can still be read.
    if (backend_) backend_->Destroying(d);
    std::set<HWND> gone{h};
    for (const auto& c : d.controls_) gone.insert(c->Handle());
    // Messages waiting for the dialog or one of its controls are dropped with it.
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                                 [&](const Posted& p) { return gone.count(p.hwnd) != 0; }),
                  posted_.end());
    // Must come before the dialog is erased, since that frees the controls whose handles are read
    // here.
    for (const auto& c : d.controls_) controls_.erase(c->Handle());
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), h), zOrder_.end());
    modal_.erase(std::remove(modal_.begin(), modal_.end(), &d), modal_.end());
    dialogs_.erase(it);
    // The remembered look-ups may point to the freed dialog or controls.
    ForgetLookUps();
    // With the dialog gone, the next visible one may hold the focus.
    NoteFocus();
}

// Remembers the last answer, a miss included, so a change to dialogs_ or controls_ must be
// followed by ForgetLookUps. LookUpControl works the same way.
DialogWindow* WindowSystem::LookUpDialog(HWND h) const {
    auto it = dialogs_.find(h);
    lastDialog_ = {h, it == dialogs_.end() ? nullptr : it->second.get(), true};
    return lastDialog_.found;
}

Control* WindowSystem::LookUpControl(HWND h) const {
    auto it = controls_.find(h);
    lastControl_ = {h, it == controls_.end() ? nullptr : it->second, true};
    return lastControl_.found;
}

bool WindowSystem::IsProgramWindow(HWND h) const {
    return FindDialog(h) != nullptr || FindControl(h) != nullptr;
}

WindowRef WindowSystem::RefOf(HWND h) const {
    WindowRef r;
    if (h == nullptr) return r;
    // A control is named by its dialog, so the reference does not tell the two apart.
    if (Control* c = FindControl(h)) h = c->Dialog().Handle();
    if (DialogWindow* d = FindDialog(h)) {
        r.kind = WindowRef::Kind::Program;
        r.templateId = d->TemplateId();
        return r;
    }
    r.kind = WindowRef::Kind::Host;
    r.number = NumberFromHwnd(h);
    return r;
}

// The end of zOrder_ is the top. Hidden dialogs keep their place in the order but are passed over.
DialogWindow* WindowSystem::ActiveDialog() const {
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        DialogWindow* d = FindDialog(*it);
        if (d != nullptr && d->visible_) return d;
    }
    return nullptr;
}

// Modal dialogs nest, and the innermost one is the last in the list.
DialogWindow* WindowSystem::WaitingDialog() const {
    return modal_.empty() ? nullptr : modal_.back();
}

// ---- focus events ----

WindowSystem::FocusState WindowSystem::CurrentFocus() const {
    FocusState s;
    // While a message box or file dialog is open the focus counts as inside it, whatever dialog
    // lies beneath.
    if (boxDepth_ > 0) {
        s.inBox = true;
        return s;
    }
    DialogWindow* d = ActiveDialog();
    if (d == nullptr) return s;
    s.dialog = d->Handle();
    if (d->focus_ != nullptr) {
        s.control = d->focus_->Handle();
        // Being part of the compared state, a change to or from a full selection counts as a focus
        // change even when the control stays the same.
        s.selectedAll = d->focus_->Kind() == ControlKind::Edit && d->focus_->WholeTextSelected();
    }
    return s;
}

// Compares the focus with the one last noted and reports a difference once. It has to be called
// after anything that can move the focus or alter a selection.
void WindowSystem::NoteFocus() {
    FocusState now = CurrentFocus();
    if (now == lastFocus_) return;
    // Stored before the observers run, so a nested call made by one of them does not report the
    // same change again.
    lastFocus_ = now;
    // Focus on no control, or inside a box, is remembered but has no event.
    if (now.control == nullptr) return;
    Control* c = FindControl(now.control);
    session_.Notify([&](EventObserver& o) { o.FocusChanged(*c); });
}

// ---- dialog life ----

bool WindowSystem::RaiseBelow(DialogWindow& dialog) {
    // Taken out first so that the handle stands in the list once: raising 1 in 1, 2, 3 gives 2, 3,
    // 1. Callers follow a true answer with NoteFocus where the focus may have moved.
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), dialog.Handle()), zOrder_.end());
    zOrder_.push_back(dialog.Handle());
    return true;
}

void WindowSystem::ShowDialog(DialogWindow& dialog) {
    if (dialog.visible_) return;
    dialog.visible_ = true;
    // A dialog that had ended can be shown again, so the mark is cleared along with the change of
    // visibility.
    dialog.ended_ = false;
    dialog.shownOnce_ = true;
    Raise(dialog);
    Changed(dialog);
    session_.Notify([&](EventObserver& o) { o.DialogShown(dialog); });
    // The focus that the dialog shows with is part of the dialog event.
    FocusState now = CurrentFocus();
    // Taken over without a focus event. The other branch applies when a box is open or another
    // dialog is on top by now.
    if (now.dialog == dialog.Handle())
        lastFocus_ = now;
    else
        NoteFocus();
}

void WindowSystem::FinishInitialisation(DialogWindow& dialog, bool setDefaultFocus) {
    // The focus is set while the dialog is still hidden, so it shows up in the dialog event
    // instead of an event of its own. A dialog ended during its initialisation gets neither focus
    // nor display.
    if (setDefaultFocus && !dialog.ended_) {
        if (Control* first = DialogManager::NextTabStop(dialog, nullptr, false))
            FocusControl(*first, FocusHow::Keyboard);
    }
    if (!dialog.ended_ && (dialog.Template().style & WS_VISIBLE)) ShowDialog(dialog);
}

int WindowSystem::RunModal(DialogWindow& dialog) {
    if (!dialog.ended_) ShowDialog(dialog);
    modal_.push_back(&dialog);
    HWND h = dialog.Handle();
    while (FindDialog(h) != nullptr && !dialog.ended_) {
        DispatchPosted();
        if (FindDialog(h) == nullptr || dialog.ended_) break;
        if (backend_) {
            backend_->Idle(dialog);
            if (FindDialog(h) == nullptr || dialog.ended_) break;
            if (session_.Person().PersonAtRealWindows() && backend_->WaitForPerson(dialog))
                continue;
        }
        Input input = session_.Person().NextInput(dialog);
        ApplyInput(dialog, input);
    }
    modal_.erase(std::remove(modal_.begin(), modal_.end(), &dialog), modal_.end());
    return dialog.endCode_;
}

void WindowSystem::EndDialog(DialogWindow& dialog, int code) {
    // Ending twice only replaces the code that RunModal returns; the event has gone out with the
    // first one.
    if (dialog.ended_) {
        dialog.endCode_ = code;
        return;
    }
    dialog.ended_ = true;
    dialog.endCode_ = code;
    // The dialog is hidden but not destroyed: observers can still read its controls, and RunModal
    // leaves its loop on ended_.
    dialog.visible_ = false;
    Changed(dialog);
    session_.Notify([&](EventObserver& o) { o.DialogEnded(dialog, code); });
    NoteFocus();
}

// ---- Win32 operations ----

bool WindowSystem::Enable(HWND h, bool enable) {
    if (Control* c = FindControl(h)) {
        // The answer is the state before the call, true for disabled, as with EnableWindow.
        bool wasDisabled = !c->enabled_;
        if (c->enabled_ != enable) {
            c->enabled_ = enable;
            Changed(c->Dialog());
            // No event while the dialog is hidden, as the dialog event lists the enabled state of
            // its numbered controls when it is shown.
            if (c->Dialog().visible_) {
                WindowRef ref = RefOf(c->Dialog().Handle());
                session_.Notify([&](EventObserver& o) { o.EnableChanged(ref, c, enable); });
            }
        }
        return wasDisabled;
    }
    if (DialogWindow* d = FindDialog(h)) {
        bool wasDisabled = !d->enabled_;
        if (d->enabled_ != enable) {
            d->enabled_ = enable;
            Changed(*d);
            if (d->visible_) {
                WindowRef ref = RefOf(h);
                session_.Notify([&](EventObserver& o) { o.EnableChanged(ref, nullptr, enable); });
            }
        }
        return wasDisabled;
    }
    if (h == nullptr) return false;
    foreignNumbers_.insert(NumberFromHwnd(h));
    // A host window is assumed enabled until told otherwise, and emplace keeps a state already
    // recorded. Disabling one twice answers false and then true, with an event only the first
    // time.
    auto [it, inserted] = foreignEnabled_.emplace(h, true);
    bool wasDisabled = !it->second;
    if (it->second != enable) {
        it->second = enable;
        WindowRef ref = RefOf(h);
        session_.Notify([&](EventObserver& o) { o.EnableChanged(ref, nullptr, enable); });
    }
    // Passed on even when the recorded state did not change, since the record holds only what went
    // through this model.
    if (HostWindowCalls* calls = CurrentHostWindowCalls()) calls->Enable(h, enable);
    return wasDisabled;
}

bool WindowSystem::IsEnabled(HWND h) const {
    if (Control* c = FindControl(h)) return c->enabled_;
    if (DialogWindow* d = FindDialog(h)) return d->enabled_;
    auto it = foreignEnabled_.find(h);
    // A host window without a recorded state counts as enabled.
    return it == foreignEnabled_.end() || it->second;
}

// Answers whether the window was visible before. Showing a dialog goes through ShowDialog with its
// event, while hiding it only lets the focus move on; host windows are left alone.
bool WindowSystem::Show(HWND h, int command) {
    bool show = command != 0;  // SW_HIDE
    if (Control* c = FindControl(h)) {
        bool was = c->visible_;
        c->visible_ = show;
        Changed(c->Dialog());
        return was;
    }
    if (DialogWindow* d = FindDialog(h)) {
        bool was = d->visible_;
        if (show)
            ShowDialog(*d);
        else if (was) {
            d->visible_ = false;
            Changed(*d);
            NoteFocus();
        }
        return was;
    }
    return false;
}

// A control needs its dialog to be visible as well as itself. Any other handle except null is
// taken as visible.
bool WindowSystem::IsVisible(HWND h) const {
    if (Control* c = FindControl(h)) return c->visible_ && c->Dialog().visible_;
    if (DialogWindow* d = FindDialog(h)) return d->visible_;
    return h != nullptr;
}

void WindowSystem::SetText(HWND h, std::string text) {
    if (Control* c = FindControl(h)) {
        c->text_ = std::move(text);
        Changed(c->Dialog());
        // The old selection may lie beyond the end of a shorter text, so it goes back to the
        // start.
        if (c->Kind() == ControlKind::Edit) SetSelection(*c, 0, 0);
        return;
    }
    if (DialogWindow* d = FindDialog(h)) {
        // Setting the same caption again changes nothing and sends no event. Texts of controls
        // have no event either way.
        if (d->title_ == text) return;
        d->title_ = std::move(text);
        Changed(*d);
        if (d->visible_) session_.Notify([&](EventObserver& o) { o.CaptionChanged(*d); });
    }
}

std::string WindowSystem::GetText(HWND h) const {
    if (Control* c = FindControl(h)) return c->text_;
    if (DialogWindow* d = FindDialog(h)) return d->title_;
    return {};
}

HWND WindowSystem::SetParent(HWND child, HWND parent) {
    // Answers the former parent, which is known only for dialogs: a host window as child gives
    // null. A control is never moved; the call just answers its dialog.
    HWND previous = nullptr;
    bool hostParent = false;  // the host's window is the new parent or the old one
    if (DialogWindow* d = FindDialog(child)) {
        previous = d->parent_;
        d->parent_ = parent;
        // Either end counts, so the host calls also hear of a dialog being detached from the
        // host's window. Between two program windows only the event is sent.
        hostParent = (parent != nullptr && !IsProgramWindow(parent)) ||
                     (previous != nullptr && !IsProgramWindow(previous));
    } else if (FindControl(child) != nullptr) {
        return FindControl(child)->Dialog().Handle();
    } else if (child == nullptr) {
        return nullptr;
    } else {
        foreignNumbers_.insert(NumberFromHwnd(child));
    }
    if (parent != nullptr && !IsProgramWindow(parent))
        foreignNumbers_.insert(NumberFromHwnd(parent));
    WindowRef w = RefOf(child), p = RefOf(parent);
    session_.Notify([&](EventObserver& o) { o.ParentChanged(w, p); });
    if (HostWindowCalls* calls = CurrentHostWindowCalls(); calls != nullptr && hostParent)
        calls->SetParent(child, parent);
    return previous;
}

HWND WindowSystem::GetParent(HWND h) const {
    if (Control* c = FindControl(h)) return c->Dialog().Handle();
    if (DialogWindow* d = FindDialog(h)) return d->parent_;
    return nullptr;
}

HWND WindowSystem::SetFocus(HWND h) {
    HWND previous = GetFocus();
    // A focus set by the program leaves the selection as it was. Handles other than controls do
    // not move the focus.
    if (Control* c = FindControl(h)) FocusControl(*c, FocusHow::Program);
    return previous;
}

HWND WindowSystem::GetFocus() const {
    DialogWindow* d = ActiveDialog();
    if (d == nullptr) return nullptr;
    // A dialog without a focused control holds the focus itself. Unlike CurrentFocus, this does
    // not look at open boxes.
    return d->focus_ != nullptr ? d->focus_->Handle() : d->Handle();
}

bool WindowSystem::SetForeground(HWND h) {
    if (h == nullptr) return false;
    // The dialog's handle is asked first: that is what the progress window passes, and each
    // look-up then keeps its own answer (handles of dialogs and controls never coincide).
    DialogWindow* d = FindDialog(h);
    if (d == nullptr) {
        if (Control* c = FindControl(h)) d = &c->Dialog();
    }
    if (d != nullptr) {
        // Every other change of the focus notes itself: only a new order can move it here.
        if (d->visible_ && Raise(*d)) NoteFocus();
        return true;
    }
    // Only host windows get this far; raising one of the program's dialogs shows as a focus event
    // at most.
    foreignNumbers_.insert(NumberFromHwnd(h));
    WindowRef ref = RefOf(h);
    session_.Notify([&](EventObserver& o) { o.Foreground(ref); });
    if (HostWindowCalls* calls = CurrentHostWindowCalls()) calls->SetForeground(h);
    return true;
}

void WindowSystem::BringToTop(HWND h) {
    if (DialogWindow* d = FindDialog(h); d != nullptr && d->visible_ && Raise(*d)) NoteFocus();
}

void WindowSystem::Update(HWND h) {
    DialogWindow* d = FindDialog(h);  // first, as in SetForeground
    if (d == nullptr) {
        if (Control* c = FindControl(h)) d = &c->Dialog();
    }
    if (d != nullptr && d->visible_) {
        if (backend_) backend_->Repaint(*d);
        session_.Notify([&](EventObserver& o) { o.Repainted(*d); });
    }
}

bool WindowSystem::Post(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (h == nullptr) return false;
    // Messages to the program's own windows wait for DispatchPosted, while those to the host leave
    // at once. Without host window calls the post still counts as delivered.
    if (IsProgramWindow(h)) {
        posted_.push_back({h, message, wParam, lParam});
        return true;
    }
    foreignNumbers_.insert(NumberFromHwnd(h));
    session_.Notify([&](EventObserver& o) { o.Posted(h, message, wParam, lParam); });
    if (HostWindowCalls* calls = CurrentHostWindowCalls())
        return calls->Post(h, message, wParam, lParam);
    return true;
}

void WindowSystem::DispatchPosted() {
    while (!posted_.empty()) {
        // Copied and removed before it is sent, because the receiver may post more or dispatch
        // again. What it adds is handled in this same loop.
        Posted p = posted_.front();
        posted_.erase(posted_.begin());
        Send(p.hwnd, p.message, p.wParam, p.lParam);
    }
}

LRESULT WindowSystem::SendOther(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Control* c = FindControl(h)) return SendToControl(*c, message, wParam, lParam);
    DialogWindow* d = FindDialog(h);
    if (d == nullptr) return 0;
    switch (message) {
        case WM_SETTEXT:
            SetText(h, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
            return TRUE;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(d->title_.size());
        case WM_COMMAND:
            Command(*d, LOWORD(wParam));
            return 0;
        case WM_CLOSE:
            // The close box only informs the handler; the dialog stays open unless that ends it.
            if (d->handler_ != nullptr) d->handler_->CloseBox();
            return 0;
        case WM_NEXTDLGCTL: {
            Control* target = nullptr;
            // A nonzero low word in lParam means wParam is the handle of the control to focus;
            // otherwise wParam gives the direction, nonzero for the previous tab stop.
            if (LOWORD(static_cast<std::uintptr_t>(lParam)) != 0)
                target = FindControl(reinterpret_cast<HWND>(wParam));
            else
                target = DialogManager::NextTabStop(*d, d->focus_, wParam != 0);
            // A control of another dialog is ignored.
            if (target != nullptr && &target->Dialog() == d)
                FocusControl(*target, FocusHow::Keyboard);
            return 0;
        }
        default:
            return 0;
    }
}

LRESULT WindowSystem::SendToControl(Control& c, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            SetText(c.Handle(), lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
            return TRUE;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(c.text_.size());
        case WM_GETTEXT: {
            // A size of 0 must be turned away first, since wParam - 1 would wrap to a huge number.
            // The size counts the terminator, so a buffer of 4 takes at most 3 bytes of text.
            if (wParam == 0 || lParam == 0) return 0;
            std::string cut = cp932::CutAtBoundary(c.text_, wParam - 1);
            char* out = reinterpret_cast<char*>(lParam);
            std::copy(cut.begin(), cut.end(), out);
            out[cut.size()] = '\0';
            return static_cast<LRESULT>(cut.size());
        }
        case EM_LIMITTEXT:
            // A limit of 0 asks for the widest one. ReplaceSelection obeys the limit; SetText does
            // not look at it.
            c.limit_ = wParam == 0 ? 0x7FFFFFFE : wParam;
            Changed(c.Dialog());
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(c.limit_);
        case EM_SETSEL: {
            auto start = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
            auto end = static_cast<std::int32_t>(lParam);
            std::size_t len = c.text_.size();
            // A negative start drops the selection at the caret. A negative end means the end of
            // the text, so 0 and -1 select everything.
            if (start < 0) {
                SetSelection(c, c.caret_, c.caret_);
                return 0;
            }
            std::size_t s = std::min<std::size_t>(static_cast<std::size_t>(start), len);
            std::size_t e =
                end < 0 ? len : std::min<std::size_t>(static_cast<std::size_t>(end), len);
            // Both ends are moved off second bytes, so a selection cannot split a character. Start
            // 5 and end 2 keep that order, with the caret at 2.
            SetSelection(c, CharStartAtOrBefore(c.text_, s), CharStartAtOrBefore(c.text_, e));
            return 0;
        }
        case EM_GETSEL: {
            auto s = static_cast<DWORD>(c.SelectionStart()),
                 e = static_cast<DWORD>(c.SelectionEnd());
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = s;
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = e;
            // The packed answer has 16 bits for each end: 70000 appears as 4464, and only the
            // pointers receive the full value.
            return static_cast<LRESULT>(MAKELPARAM(s, e));
        }
        case EM_REPLACESEL:
            ReplaceSelection(c, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        case EM_SCROLLCARET:
            return TRUE;
        case BM_GETCHECK:
            return c.checked_ ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            // Sets this button alone and leaves the rest of its group, unlike Click.
            SetChecked(c, wParam == static_cast<WPARAM>(BST_CHECKED));
            return 0;
        case BM_CLICK:
            if (c.IsButton() && c.enabled_) Click(c);
            return 0;
        default:
            return 0;
    }
}

LRESULT WindowSystem::SendProgressMessage(Control& c, UINT message, WPARAM wParam, LPARAM lParam) {
    auto clampPos = [&](int v) { return Clamp(v, c.low_, c.high_); };
    switch (message) {
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
            // Taken before the range changes; each end is cut to its low 16 bits in the answer.
            LRESULT previous =
                MAKELPARAM(static_cast<unsigned>(c.low_), static_cast<unsigned>(c.high_));
            if (message == PBM_SETRANGE) {
                c.low_ = LOWORD(static_cast<std::uintptr_t>(lParam));
                c.high_ = HIWORD(static_cast<std::uintptr_t>(lParam));
            } else {
                c.low_ = static_cast<int>(static_cast<std::intptr_t>(wParam));
                c.high_ = static_cast<int>(lParam);
            }
            // A position outside the new range is pulled in: 80 becomes 50 when the range shrinks
            // to 0 to 50.
            c.position_ = clampPos(c.position_);
            return previous;
        }
        case PBM_GETRANGE:
            return wParam != 0 ? c.low_ : c.high_;
        case PBM_SETPOS: {
            int previous = c.position_;
            c.position_ = clampPos(static_cast<int>(static_cast<std::intptr_t>(wParam)));
            return previous;
        }
        case PBM_DELTAPOS: {
            int previous = c.position_;
            auto delta = static_cast<int>(static_cast<std::intptr_t>(wParam));
            // The sum is formed in 64 bits and then brought back to int, so a large delta stops at
            // the end of the range instead of overflowing.
            c.position_ = clampPos(static_cast<int>(std::clamp<long long>(
                static_cast<long long>(c.position_) + delta, INT32_MIN, INT32_MAX)));
            return previous;
        }
        case PBM_SETSTEP: {
            int previous = c.step_;
            c.step_ = static_cast<int>(static_cast<std::intptr_t>(wParam));
            return previous;
        }
        case PBM_STEPIT: {
            int previous = c.position_;
            long long next = static_cast<long long>(c.position_) + c.step_;
            // Past the end the bar starts over, as the common control does.
            if (next > c.high_) next = c.low_ + (next - c.high_);
            // The mirror case for a negative step: in 0 to 100, position 5 with step -10 reaches
            // -5 and goes on at 95, just as 95 with step 10 goes on at 5.
            if (next < c.low_) next = c.high_ - (c.low_ - next);
            // Still needed when a step is longer than the range: 95 plus 250 gives 345, wraps to
            // 245 and is held at 100.
            c.position_ = clampPos(static_cast<int>(next));
            return previous;
        }
        case PBM_GETPOS:
            return c.position_;
        default:
            return 0;
    }
}

// ---- model operations ----

void WindowSystem::FocusControl(Control& control, FocusHow how) {
    DialogWindow& d = control.Dialog();
    d.focus_ = &control;
    Changed(d);
    if (control.Kind() == ControlKind::Edit) {
        std::size_t len = control.text_.size();
        // The keyboard selects the whole text and the mouse puts the caret at its end; the
        // program's way changes neither.
        if (how == FocusHow::Keyboard) {
            control.anchor_ = 0;
            control.caret_ = len;
        } else if (how == FocusHow::Mouse) {
            control.anchor_ = control.caret_ = len;
        }
    }
    // Called after the selection is set, so the focus event tells the right one.
    NoteFocus();
}

// The anchor may lie after the caret. Both are held within the text, and a full selection gained
// or lost is reported by NoteFocus.
void WindowSystem::SetSelection(Control& edit, std::size_t anchor, std::size_t caret) {
    std::size_t len = edit.text_.size();
    edit.anchor_ = std::min(anchor, len);
    edit.caret_ = std::min(caret, len);
    Changed(edit.Dialog());
    NoteFocus();
}

void WindowSystem::ReplaceSelection(Control& edit, std::string_view text) {
    std::size_t start = edit.SelectionStart(), end = edit.SelectionEnd();
    std::size_t kept = edit.text_.size() - (end - start);
    // With 8 bytes of text, bytes 2 to 5 selected and a limit of 10, 5 bytes are kept and 5 may be
    // added. A text already over its limit gets no room rather than a wrapped subtraction, but the
    // selection is still deleted.
    std::size_t room = edit.limit_ > kept ? edit.limit_ - kept : 0;
    std::string insert = cp932::CutAtBoundary(text, room);
    edit.text_.replace(start, end - start, insert);
    edit.anchor_ = edit.caret_ = start + insert.size();
    Changed(edit.Dialog());
    NoteFocus();
}

void WindowSystem::ReplaceText(Control& edit, std::size_t start, std::size_t end,
                               std::string_view text) {
    std::size_t len = edit.text_.size();
    end = std::min(end, len);
    start = std::min(start, end);
    std::size_t kept = len - (end - start);
    std::size_t room = edit.limit_ > kept ? edit.limit_ - kept : 0;
    std::string insert = cp932::CutAtBoundary(text, room);
    edit.text_.replace(start, end - start, insert);
    edit.anchor_ = edit.caret_ = start + insert.size();
    Changed(edit.Dialog());
    NoteFocus();
}

void WindowSystem::SetChecked(Control& control, bool checked) {
    control.checked_ = checked;
    Changed(control.Dialog());
}

void WindowSystem::Click(Control& button) {
    DialogWindow& d = button.Dialog();
    HWND dh = d.Handle();
    // A click focuses the button before anything else, so the handler finds it focused.
    FocusControl(button, FocusHow::Mouse);
    if (button.Kind() == ControlKind::AutoRadioButton) {
        // The group: from the nearest WS_GROUP control at or before the button to the next one.
        std::size_t i = d.IndexOf(button), first = i;
        while (first > 0 && !d.controls_[first]->StartsGroup()) --first;
        // With WS_GROUP on controls 2 and 5, a click on 3 starts here at 2 and stops at 5. The
        // first one is exempt from the stop test because it usually opens the group itself.
        for (std::size_t k = first; k < d.controls_.size(); ++k) {
            Control& other = *d.controls_[k];
            if (k > first && other.StartsGroup()) break;
            if (other.Kind() == ControlKind::AutoRadioButton) other.checked_ = (&other == &button);
        }
        Changed(d);
    }
    // Sent last, so the handler reads the check marks already updated.
    if (FindDialog(dh) != nullptr) Command(d, button.Id());
}

void WindowSystem::Command(DialogWindow& dialog, int id) {
    if (dialog.handler_ != nullptr) dialog.handler_->Command(id);
}

bool WindowSystem::FilterMessage(DialogWindow& dialog, UINT message, WPARAM wParam, HWND target) {
    // Without a handler nothing is filtered. A null target stands for the dialog itself.
    if (dialog.handler_ == nullptr) return false;
    MSG m;
    m.hwnd = target != nullptr ? target : dialog.Handle();
    m.message = message;
    m.wParam = wParam;
    return dialog.handler_->FilterMessage(m);
}

void WindowSystem::ApplyInput(DialogWindow& dialog, const Input& input) {
    if (backend_ && backend_->CarryOut(dialog, input)) return;
    DialogManager(*this).Apply(dialog, input);
}

// ---- boxes ----

int WindowSystem::ShowMessageBox(const MessageBoxRequest& request) {
    ++boxDepth_;
    // Notes the focus as being in the box without an event. NoteFocus below then sees a difference
    // once the outermost box closes and reports the focus again, even on the same control.
    lastFocus_ = CurrentFocus();
    NativeBoxes* native = CurrentNativeBoxes();
    int answer = native != nullptr ? native->ShowMessageBox(request, session_.Person())
                                   : session_.Person().AnswerMessageBox(request);
    // Sent before the depth goes down, so the closing of the box comes before the focus event that
    // follows from it.
    session_.Notify([&](EventObserver& o) { o.MessageBoxClosed(request, answer); });
    --boxDepth_;
    NoteFocus();
    return answer;
}

std::optional<std::string> WindowSystem::ShowFileDialog(const FileDialogRequest& request) {
    ++boxDepth_;
    // Same order as for a message box: enter the box, get the answer, report it, then let the
    // focus return.
    lastFocus_ = CurrentFocus();
    NativeBoxes* native = CurrentNativeBoxes();
    std::optional<std::string> result = native != nullptr
                                            ? native->ShowFileDialog(request, session_.Person())
                                            : session_.Person().AnswerFileDialog(request);
    session_.Notify([&](EventObserver& o) { o.FileDialogClosed(request, result); });
    --boxDepth_;
    NoteFocus();
    return result;
}

SHORT WindowSystem::KeyState(int virtualKey) const {
    // Keys count as held only while held_ is set.
    if (held_ == nullptr) return 0;
    bool down = (virtualKey == VK_SHIFT && held_->shift) ||
                (virtualKey == VK_CONTROL && held_->ctrl) ||
                (virtualKey == VK_MENU && held_->alt) || virtualKey == held_->key;
    // -128 as a 16-bit value is 0xFF80: the top bit says the key is down, so both a sign test and
    // a mask work, and the low toggle bit stays clear.
    return down ? static_cast<SHORT>(-128) : 0;
}

}  // namespace fsx::framework
