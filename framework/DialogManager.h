// The dialog manager: what keys, characters and clicks do in a dialog, as Windows does it.
//
// Every input passes the dialog's key filter first (CDialog::PreTranslateMessage, which sees
// WM_KEYDOWN / WM_SYSKEYDOWN, WM_CHAR / WM_SYSCHAR and WM_LBUTTONDOWN); only what it does not
// consume reaches these rules:
// - Tab and Shift+Tab move to the next or previous enabled, visible WS_TABSTOP control,
//   wrapping; an edit that gets the focus by keyboard has its whole text selected.
// - Enter sends the focused push button's command; else the default push button's
//   (BS_DEFPUSHBUTTON), else IDOK; nothing when that button is disabled.
// - Esc sends IDCANCEL; the close box calls the dialog's close handler.
// - Space clicks the focused button; arrows move within the focused control's group (from a
//   WS_GROUP control to the next one), checking an automatic radio button; in an edit they
//   move the caret.
// - Alt+letter, or a letter typed while the focus is not on an edit, is a mnemonic: from the
//   control after the focus on, wrapping, the first enabled control whose text has "&letter":
//   a push button is clicked, a radio button is clicked (checked), a label or group box moves
//   the focus to the next tab stop after it.
// - Typing into an edit replaces the selection character by character; ES_NUMBER refuses
//   anything but the digits 0-9, and a character whose bytes (code page 932) would pass the
//   limit is not entered. Pasting (SetText) is held to the limit, not to ES_NUMBER.
#pragma once

#include "framework/FrontEnd.h"
#include "framework/WindowModel.h"

namespace fsx::framework {

class DialogManager {
  public:
    explicit DialogManager(WindowSystem& windows) : windows_(windows) {}

    // Carries out one input; a rejected input is handed back to the front end.
    void Apply(DialogWindow& dialog, const Input& input);

    // The next (or previous) enabled, visible tab stop after from (null: from the start),
    // wrapping; null when there is none.
    static Control* NextTabStop(const DialogWindow& dialog, const Control* from, bool previous);
    // The next (or previous) enabled, visible control of from's group, wrapping; from when
    // there is no other.
    static Control* NextInGroup(const DialogWindow& dialog, const Control& from, bool previous);

  private:
    void Key(DialogWindow& dialog, const KeyStroke& key);
    void Character(DialogWindow& dialog, unsigned code, bool system);
    void EditCharacter(Control& edit, unsigned code);
    void EditKey(Control& edit, const KeyStroke& key);
    void Mnemonic(DialogWindow& dialog, char letter);
    bool Filter(DialogWindow& dialog, UINT message, WPARAM wParam, HWND target);
    void Reject(DialogWindow& dialog, const std::string& reason);

    WindowSystem& windows_;
};

}  // namespace fsx::framework
