// Keys as the terminal delivers them, decoded into the framework's key strokes.
//
// Terminals send Alt+key as ESC followed by the key; the reader (Terminal.h) passes that as
// alt. Ctrl+letter arrives as its control code (Tab, Enter and Backspace are theirs), function
// keys with Shift or Ctrl as the higher function-key numbers that xterm-like terminals use.
#pragma once

#include <cstdint>
#include <string>

#include "framework/FrontEnd.h"

namespace fsx::framework::tty {

// Page keys, which only the file dialog's list uses (the dialog manager has none).
inline constexpr int kVkPageUp = 0x21;
inline constexpr int kVkPageDown = 0x22;

struct KeyEvent {
    enum class Kind {
        None,    // nothing came in time
        Resize,  // the terminal changed its size
        Key,     // a key with its modifiers (Ctrl+C is 'C' with ctrl)
        Text,    // one typed printable character
        HangUp,  // the terminal is gone
        Click,   // the left mouse button pressed at (row, col)
    };
    Kind kind = Kind::None;
    KeyStroke key;
    std::string text;      // Text: UTF-8
    int row = 0, col = 0;  // Click: the cell, counted from 0
    int clicks = 1;        // Click: 2 for the second press of a double click

    bool Is(int vk, bool shift = false, bool ctrl = false, bool alt = false) const {
        return kind == Kind::Key && key.key == vk && key.shift == shift && key.ctrl == ctrl &&
               key.alt == alt;
    }
    bool IsCtrlC() const { return Is('C', false, true, false); }
};

// A character (isKeyCode false: a code point) or an ncurses key code (isKeyCode true), with
// alt when it came after an ESC prefix.
KeyEvent DecodeKey(std::uint32_t code, bool isKeyCode, bool alt);

// For a dialog: the typed ASCII letters and digits become key strokes (as the keyboard gives
// them, so that a dialog's key filter sees them), a blank becomes Space; everything else
// stays as it is.
KeyEvent AsDialogKey(const KeyEvent& event);

}  // namespace fsx::framework::tty
