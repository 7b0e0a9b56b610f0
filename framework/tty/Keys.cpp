/*
 * Translates each code that curses reads into one KeyEvent, without keeping any state between
 * calls. DecodeKey comes first: it maps curses key codes, then control codes, then Alt with an
 * ASCII letter, digit or blank, and encodes the remaining characters as UTF-8 text. AsDialogKey is
 * an optional second step over its result, for dialogs that want plain letters as key strokes; a
 * text field can take the Text event as it is.
 */
#include "framework/tty/Keys.h"

#include <curses.h>

#include "framework/KeyState.h"

namespace fsx::framework::tty {

namespace {

KeyEvent Key(int vk, bool shift = false, bool ctrl = false, bool alt = false) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::Key;
    e.key = KeyStroke{vk, shift, ctrl, alt};
    return e;
}

// The lead byte tells the length and each further byte carries six bits. U+3042 takes the
// three-byte branch: 0xE0 | 3, 0x80 | 1, 0x80 | 2 give E3 81 82.
std::string Utf8Of(std::uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// n counts from 1, hence the n - 1 before dividing. F27 gives group 2 and key 2, so Ctrl+F3; F40
// gives group 3 and key 3, so Ctrl+Shift+F4. An ESC prefix adds Alt to whatever the group says.
KeyEvent FunctionKey(int n, bool alt) {
    // xterm numbering: F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl+Shift, F49-F60 Alt.
    int group = (n - 1) / 12, key = (n - 1) % 12;
    KeyEvent e =
        Key(VK_F1 + key, group == 1 || group == 3, group == 2 || group == 3, alt || group == 4);
    return e;
}

}  // namespace

KeyEvent DecodeKey(std::uint32_t code, bool isKeyCode, bool alt) {
    if (isKeyCode) {
        int k = static_cast<int>(code);
        if (k == KEY_RESIZE) {
            KeyEvent e;
            e.kind = KeyEvent::Kind::Resize;
            return e;
        }
        // The upper bound matches the five groups of twelve that FunctionKey knows; a higher
        // function key falls to the default below and becomes a None event.
        if (k >= KEY_F(1) && k <= KEY_F(60)) return FunctionKey(k - KEY_F0, alt);
        switch (k) {
            case KEY_UP:
                return Key(VK_UP, false, false, alt);
            case KEY_DOWN:
                return Key(VK_DOWN, false, false, alt);
            case KEY_LEFT:
                return Key(VK_LEFT, false, false, alt);
            case KEY_RIGHT:
                return Key(VK_RIGHT, false, false, alt);
            case KEY_SR:
                return Key(VK_UP, true, false, alt);
            case KEY_SF:
                return Key(VK_DOWN, true, false, alt);
            case KEY_SLEFT:
                return Key(VK_LEFT, true, false, alt);
            case KEY_SRIGHT:
                return Key(VK_RIGHT, true, false, alt);
            case KEY_HOME:
            case KEY_A1:
                return Key(VK_HOME, false, false, alt);
            case KEY_END:
            case KEY_C1:
                return Key(VK_END, false, false, alt);
            case KEY_SHOME:
                return Key(VK_HOME, true, false, alt);
            case KEY_SEND:
                return Key(VK_END, true, false, alt);
            case KEY_DC:
                return Key(VK_DELETE, false, false, alt);
            case KEY_SDC:
                return Key(VK_DELETE, true, false, alt);
            case KEY_BACKSPACE:
                return Key(VK_BACK, false, false, alt);
            case KEY_ENTER:
                return Key(VK_RETURN, false, false, alt);
            case KEY_BTAB:
                return Key(VK_TAB, true, false, alt);
            case KEY_PPAGE:
            case KEY_A3:
                return Key(kVkPageUp, false, false, alt);
            case KEY_NPAGE:
            case KEY_C3:
                return Key(kVkPageDown, false, false, alt);
            default:
                return KeyEvent{};
        }
    }
    // These codes must be taken before the Ctrl+letter range, which contains 8, 9, 10 and 13. As a
    // result Ctrl+H, Ctrl+I, Ctrl+J and Ctrl+M come out as Backspace, Tab and Return.
    switch (code) {
        case '\t':
            return Key(VK_TAB, false, false, alt);
        case '\r':
        case '\n':
            return Key(VK_RETURN, false, false, alt);
        case 0x08:
        case 0x7F:
            return Key(VK_BACK, false, false, alt);
        case 0x1B:
            return Key(VK_ESCAPE, false, false, alt);
        // Terminals commonly send NUL for Ctrl+Space.
        case 0x00:
            return Key(VK_SPACE, false, true, alt);
        default:
            break;
    }
    // Code 3 becomes 'A' + 3 - 1 = 'C' with ctrl, which is what IsCtrlC tests.
    if (code >= 1 && code <= 26) return Key(static_cast<int>('A' + code - 1), false, true, alt);
    // The remaining control codes, 0x1C to 0x1F and 0x80 to 0x9F, yield None, so they never reach
    // a text field as characters.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return KeyEvent{};
    // Alt combinations become key strokes here, with Shift deduced from the capital. Alt with
    // punctuation or a non-ASCII character stays Text and keeps its alt flag below.
    if (alt && code < 0x80) {
        if (code >= 'a' && code <= 'z')
            return Key(static_cast<int>(code - 'a' + 'A'), false, false, true);
        if (code >= 'A' && code <= 'Z') return Key(static_cast<int>(code), true, false, true);
        if (code >= '0' && code <= '9') return Key(static_cast<int>(code), false, false, true);
        if (code == ' ') return Key(VK_SPACE, false, false, true);
    }
    KeyEvent e;
    e.kind = KeyEvent::Kind::Text;
    e.text = Utf8Of(code);
    e.key.alt = alt;
    return e;
}

KeyEvent AsDialogKey(const KeyEvent& event) {
    // One byte of UTF-8 is always ASCII, so the tests below need no decoding; longer characters
    // pass through unchanged.
    if (event.kind != KeyEvent::Kind::Text || event.text.size() != 1) return event;
    char c = event.text[0];
    if (c >= 'a' && c <= 'z') return Key(c - 'a' + 'A', false, false, event.key.alt);
    if (c >= 'A' && c <= 'Z') return Key(c, true, false, event.key.alt);
    if (c >= '0' && c <= '9') return Key(c, false, false, event.key.alt);
    if (c == ' ') return Key(VK_SPACE, false, false, event.key.alt);
    return event;
}

}  // namespace fsx::framework::tty
