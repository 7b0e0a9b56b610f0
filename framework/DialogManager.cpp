/*
 * Applies one input at a time to a dialog. Apply first sorts out inputs that cannot be carried out
 * and hands them back with a reason, then passes keys to Key and typed text to Character. Key
 * turns letters, digits, Space and Backspace into characters too, so both routes meet in
 * Character, which feeds an edit or looks for a mnemonic. Focus, selection and text live in the
 * window model and are changed through windows_; since the filter and command handlers run the
 * dialog's own code, the focus is read afresh for each key and character.
 */
#include "framework/DialogManager.h"

#include <string>

#include "framework/KeyState.h"
#include "framework/Messages.h"
#include "framework/Session.h"
#include "framework/WindowStyles.h"
#include "framework/cp932/Cp932.h"
#include "framework/cp932/Cp932Steps.h"

namespace fsx::framework {

namespace {

std::string Name(const DialogWindow& dialog) {
    return "window " + std::to_string(dialog.TemplateId());
}
std::string Name(const Control& control) { return "control " + std::to_string(control.Id()); }

bool IsLetterOrDigit(int key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

}  // namespace

Control* DialogManager::NextTabStop(const DialogWindow& dialog, const Control* from,
                                    bool previous) {
    const auto& cs = dialog.Controls();
    std::size_t n = cs.size();
    if (n == 0) return nullptr;
    // Without a control to start from, start lies one step before the first candidate: with 5
    // controls, forward starts at 4 and tries 0 first, backward starts at 0 and tries 4 first.
    std::size_t start = from != nullptr ? dialog.IndexOf(*from) : (previous ? 0 : n - 1);
    // The last step comes back to start itself, so a lone tab stop is its own successor.
    for (std::size_t step = 1; step <= n; ++step) {
        // Adding n keeps the unsigned subtraction from going below zero: with n 5, start 1 and
        // step 2 backward, (1 + 5 - 2) % 5 is 4.
        std::size_t i = previous ? (start + n - step % n) % n : (start + step) % n;
        Control& c = *cs[i];
        if (c.IsTabStop() && c.CanTakeFocus()) return &c;
    }
    return nullptr;
}

Control* DialogManager::NextInGroup(const DialogWindow& dialog, const Control& from,
                                    bool previous) {
    const auto& cs = dialog.Controls();
    std::size_t i = dialog.IndexOf(from);
    // The group runs from the nearest control at or before from that starts a group, or the first
    // control of the dialog, to the one before the next group start.
    std::size_t first = i;
    while (first > 0 && !cs[first]->StartsGroup()) --first;
    std::size_t last = i;
    while (last + 1 < cs.size() && !cs[last + 1]->StartsGroup()) ++last;
    std::size_t size = last - first + 1;
    // Stops one short of a full circle, so from itself is not tried. In a group at 3 to 5, going
    // forward from 5 has offset 2, and (2 + 1) % 3 leads back to 3.
    for (std::size_t step = 1; step < size; ++step) {
        std::size_t offset = i - first;
        std::size_t k = previous ? (offset + size - step) % size : (offset + step) % size;
        Control& c = *cs[first + k];
        if (c.Visible() && c.Enabled() && c.Kind() != ControlKind::Static &&
            c.Kind() != ControlKind::GroupBox && c.Kind() != ControlKind::ProgressBar)
            return &c;
    }
    // Getting from back means there is nowhere to move; Key compares the pointers to see this.
    return const_cast<Control*>(&from);
}

void DialogManager::Reject(DialogWindow& dialog, const std::string& reason) {
    windows_.GetSession().Person().InputRejected(dialog, reason);
}

bool DialogManager::Filter(DialogWindow& dialog, UINT message, WPARAM wParam, HWND target) {
    return windows_.FilterMessage(dialog, message, wParam, target);
}

void DialogManager::Apply(DialogWindow& dialog, const Input& input) {
    HWND dh = dialog.Handle();
    // The handle is looked up first because a handler may have destroyed the dialog; Ended is
    // asked only when the window still exists.
    auto alive = [&] { return windows_.FindDialog(dh) != nullptr && !dialog.Ended(); };
    switch (input.kind) {
        case Input::Kind::Close:
            if (!dialog.HasCloseBox()) {
                Reject(dialog, Name(dialog) + " has no close box");
                return;
            }
            if (dialog.handler_ != nullptr) dialog.handler_->CloseBox();
            return;
        case Input::Kind::Abandon:
            // Ends the dialog directly, without the key filter, OnCommand or OnCancel having a
            // say.
            windows_.EndDialog(dialog, IDCANCEL);
            return;
        case Input::Kind::Key: {
            // The pointer is set only while Key runs, because the key belongs to the caller's
            // input.
            windows_.SetHeldModifiers(&input.key);
            Key(dialog, input.key);
            windows_.SetHeldModifiers(nullptr);
            return;
        }
        case Input::Kind::Type: {
            // Checked once for the whole text. Character reads the focus again, so when a handler
            // moves it midway the remaining characters go to the new control.
            Control* focus = dialog.Focus();
            if (focus == nullptr) {
                Reject(dialog, "no control of " + Name(dialog) + " has the focus");
                return;
            }
            if (!focus->Enabled()) {
                Reject(dialog, Name(*focus) + " is disabled");
                return;
            }
            const std::string& t = input.text;
            for (std::size_t i = 0; i < t.size() && alive();) {
                unsigned code = static_cast<unsigned char>(t[i]);
                const std::size_t n = cp932::CharLength(t, i);
                // Joins the two bytes of a character into one code, lead byte high: 0x82 and 0xA0
                // give 0x82A0. The filter thus sees one WM_CHAR for it, not two.
                if (n == 2) code = (code << 8) | static_cast<unsigned char>(t[i + 1]);
                i += n;
                Character(dialog, code, false);
            }
            return;
        }
        default:
            break;
    }
    // The kinds left all name a control, which must exist, be enabled and be visible whatever the
    // input is.
    Control* c = dialog.FindControl(input.control);
    if (c == nullptr) {
        Reject(dialog, Name(dialog) + " has no control " + std::to_string(input.control));
        return;
    }
    if (!c->Enabled() || !c->Visible()) {
        Reject(dialog, Name(*c) + (c->Enabled() ? " is hidden" : " is disabled"));
        return;
    }
    switch (input.kind) {
        case Input::Kind::SetText:
            if (c->Kind() != ControlKind::Edit || (c->Style() & ES_READONLY)) {
                Reject(dialog, Name(*c) + " does not take text");
                return;
            }
            // Selecting everything first makes the replacement swap the whole text. The text is
            // not typed, so the filter sees no WM_CHAR for it.
            windows_.SetSelection(*c, 0, c->Text().size());
            windows_.ReplaceSelection(*c, input.text);
            return;
        case Input::Kind::Click:
            if (!c->IsButton()) {
                Reject(dialog, Name(*c) + " is not a button");
                return;
            }
            // Filtered only after the checks above, so a rejected click never reaches
            // PreTranslateMessage.
            if (Filter(dialog, WM_LBUTTONDOWN, 0, c->Handle())) return;
            windows_.Click(*c);
            return;
        case Input::Kind::Focus:
            if (!c->CanTakeFocus()) {
                Reject(dialog, Name(*c) + " cannot take the focus");
                return;
            }
            if (Filter(dialog, WM_LBUTTONDOWN, 0, c->Handle())) return;
            windows_.FocusControl(*c, FocusHow::Mouse);
            return;
        default:
            return;
    }
}

void DialogManager::Key(DialogWindow& dialog, const KeyStroke& key) {
    Control* focus = dialog.Focus();
    HWND target = focus != nullptr ? focus->Handle() : nullptr;
    // Alt decides between the two messages, and target is null when nothing has the focus. A
    // consumed key produces no character either, since Character is called only further down.
    if (Filter(dialog, key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(key.key), target))
        return;
    bool edit = focus != nullptr && focus->Kind() == ControlKind::Edit && focus->Enabled();
    switch (key.key) {
        case VK_TAB:
            if (key.ctrl || key.alt) return;
            if (Control* next = NextTabStop(dialog, focus, key.shift))
                windows_.FocusControl(*next, FocusHow::Keyboard);
            return;
        case VK_RETURN: {
            if (key.alt) return;
            // Only push buttons take Enter for themselves; with the focus on a radio button or an
            // edit, the default button is sought.
            if (focus != nullptr && focus->Kind() == ControlKind::PushButton && focus->Enabled()) {
                windows_.Command(dialog, focus->Id());
                return;
            }
            int id = IDOK;
            // The first default push button in control order wins, and IDOK stays when there is
            // none.
            for (const auto& c : dialog.Controls())
                if (c->Kind() == ControlKind::PushButton &&
                    (c->Style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                    id = c->Id();
                    break;
                }
            Control* button = dialog.FindControl(id);
            // A missing button does not stop the command: a dialog without an IDOK control still
            // gets IDOK. Only a disabled one blocks it.
            if (button != nullptr && !button->Enabled()) return;
            windows_.Command(dialog, id);
            return;
        }
        case VK_ESCAPE: {
            if (key.alt) return;
            Control* cancel = dialog.FindControl(IDCANCEL);
            // As with Enter, Esc works without a cancel button and is blocked only by a disabled
            // one.
            if (cancel != nullptr && !cancel->Enabled()) return;
            windows_.Command(dialog, IDCANCEL);
            return;
        }
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
        case VK_DELETE:
            if (edit) {
                EditKey(*focus, key);
                return;
            }
            // Home, End and Delete have a meaning only in an edit; the arrows go on to move within
            // the group.
            if (key.key == VK_HOME || key.key == VK_END || key.key == VK_DELETE) return;
            if (focus != nullptr && !key.alt) {
                Control* next = NextInGroup(dialog, *focus, key.key == VK_LEFT || key.key == VK_UP);
                if (next == focus) return;
                // A radio button is clicked, not just focused, so that the arrow also checks it.
                if (next->Kind() == ControlKind::AutoRadioButton)
                    windows_.Click(*next);
                else
                    windows_.FocusControl(*next, FocusHow::Keyboard);
            }
            return;
        case VK_SPACE:
            if (key.ctrl || key.alt) return;
            if (focus != nullptr && focus->IsButton() && focus->Enabled()) {
                windows_.Click(*focus);
                return;
            }
            // Reaches an edit as a typed space; elsewhere Character drops it, as a space is no
            // mnemonic.
            Character(dialog, ' ', false);
            return;
        case VK_BACK:
            // 0x08 is the backspace character, which EditCharacter turns into a deletion.
            if (!key.ctrl && !key.alt) Character(dialog, 0x08, false);
            return;
        default:
            break;
    }
    // Other keys give no character here, and neither does a letter or digit held with Ctrl.
    if (!IsLetterOrDigit(key.key) || key.ctrl) return;
    unsigned code = static_cast<unsigned>(key.key);
    // Letter key codes are the capitals, so without Shift 'A' (65) becomes 'a' (97).
    if (code >= 'A' && code <= 'Z' && !key.shift) code = code - 'A' + 'a';
    Character(dialog, code, key.alt);
}

void DialogManager::Character(DialogWindow& dialog, unsigned code, bool system) {
    Control* focus = dialog.Focus();
    HWND target = focus != nullptr ? focus->Handle() : nullptr;
    if (Filter(dialog, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(code), target)) return;
    // A focused edit swallows the character even when it is disabled, so plain typing there cannot
    // set off a mnemonic; only Alt gets past this.
    if (!system && focus != nullptr && focus->Kind() == ControlKind::Edit) {
        if (focus->Enabled()) EditCharacter(*focus, code);
        return;
    }
    // Leaves out control characters, the space and two-byte codes. The letter is made a capital
    // before it is compared, so case does not matter.
    if (code < 0x80 && code > ' ') {
        char letter = static_cast<char>(code);
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        Mnemonic(dialog, letter);
    }
}

void DialogManager::EditCharacter(Control& edit, unsigned code) {
    if (edit.Style() & ES_READONLY) return;
    // Handled before the digit and limit checks, which concern only text being added. Without a
    // selection the character before the caret is selected first, so both bytes of a two-byte
    // character go together.
    if (code == 0x08) {
        std::size_t start = edit.SelectionStart(), end = edit.SelectionEnd();
        if (start == end) {
            if (start == 0) return;
            start = cp932::PreviousBoundary(edit.Text(), start);
        }
        windows_.SetSelection(edit, start, end);
        windows_.ReplaceSelection(edit, "");
        return;
    }
    if (code < 0x20) return;
    std::string bytes;
    // Splits the code back into its bytes, lead byte first: 0x82A0 gives 0x82 and 0xA0.
    if (code > 0xFF) {
        bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
    } else {
        bytes.push_back(static_cast<char>(code));
    }
    if (edit.DigitsOnly() && !(code >= '0' && code <= '9')) return;
    // The selected bytes are about to go, so they do not count. With 10 bytes, 3 of them selected,
    // and a limit of 8, kept is 7: a one-byte character fits, but a two-byte one would make 9 and
    // is dropped whole.
    std::size_t kept = edit.Text().size() - (edit.SelectionEnd() - edit.SelectionStart());
    if (kept + bytes.size() > edit.Limit()) return;
    windows_.ReplaceSelection(edit, bytes);
}

void DialogManager::EditKey(Control& edit, const KeyStroke& key) {
    const std::string& t = edit.Text();
    std::size_t caret = edit.Caret();
    // Without Shift the selection collapses to the target; with Shift it is extended.
    bool collapse = !key.shift;
    std::size_t target = caret;
    switch (key.key) {
        case VK_LEFT:
        case VK_UP:
            // Without Shift, an existing selection makes the caret jump to its near edge instead
            // of stepping one character.
            if (collapse && edit.SelectionStart() != edit.SelectionEnd())
                target = edit.SelectionStart();
            else
                target = cp932::PreviousBoundary(t, caret);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            if (collapse && edit.SelectionStart() != edit.SelectionEnd())
                target = edit.SelectionEnd();
            else
                target = cp932::NextBoundary(t, caret);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = t.size();
            break;
        case VK_DELETE: {
            if (edit.Style() & ES_READONLY) return;
            std::size_t start = edit.SelectionStart(), end = edit.SelectionEnd();
            // With no selection, Delete takes the whole character after the caret, and does
            // nothing at the end of the text.
            if (start == end) {
                if (end >= t.size()) return;
                end = cp932::NextBoundary(t, end);
            }
            windows_.SetSelection(edit, start, end);
            windows_.ReplaceSelection(edit, "");
            return;
        }
        default:
            return;
    }
    // With Shift the anchor stays and only the caret end moves: in single-byte text with anchor 2
    // and caret 5, Shift+Right selects 2 to 6.
    windows_.SetSelection(edit, collapse ? target : edit.anchor_, target);
}

void DialogManager::Mnemonic(DialogWindow& dialog, char letter) {
    const auto& cs = dialog.Controls();
    std::size_t n = cs.size();
    if (n == 0) return;
    Control* focus = dialog.Focus();
    // Without a focus the search starts at the last control, so the first one tried is control 0.
    // The focused control itself is tried last.
    std::size_t start = focus != nullptr ? dialog.IndexOf(*focus) : n - 1;
    for (std::size_t step = 1; step <= n; ++step) {
        Control& c = *cs[(start + step) % n];
        if (!c.Visible() || !c.Enabled() || c.Mnemonic() != letter) continue;
        if (c.Kind() == ControlKind::Static || c.Kind() == ControlKind::GroupBox) {
            // A label or group box cannot act itself, so the search for a tab stop starts from it
            // and reaches the control it stands before.
            if (Control* next = NextTabStop(dialog, &c, false))
                windows_.FocusControl(*next, FocusHow::Keyboard);
        } else if (c.IsButton()) {
            windows_.Click(c);
        }
        // The first match ends the search, even when it led to no action; later controls with the
        // same letter are reached once the focus has moved on.
        return;
    }
}

}  // namespace fsx::framework
