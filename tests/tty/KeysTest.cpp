// Checks the two steps from a terminal code to a key a dialog can use: DecodeKey makes a key, text
// or resize event from a code and two flags, and AsDialogKey then turns some text events into
// keys. Codes are passed in directly, so no terminal is started. The define has to stand before
// the includes, because curses.h reads it when deciding whether to declare its wide-character
// functions.
#define NCURSES_WIDECHAR 1
#include "framework/tty/Keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "framework/KeyState.h"

namespace fsx::framework::tty {
namespace {

TEST(Keys, TerminalKeysBecomeKeyStrokes) {
    struct Case {
        std::uint32_t code;
        bool isKey, alt;
        int vk;
        bool shift, ctrl, altOut;
    } cases[] = {
        {'\t', false, false, VK_TAB, false, false, false},
        {KEY_BTAB, true, false, VK_TAB, true, false, false},
        {'\r', false, false, VK_RETURN, false, false, false},
        {KEY_ENTER, true, false, VK_RETURN, false, false, false},
        {0x1B, false, false, VK_ESCAPE, false, false, false},
        {0x7F, false, false, VK_BACK, false, false, false},
        {KEY_BACKSPACE, true, false, VK_BACK, false, false, false},
        {KEY_DC, true, false, VK_DELETE, false, false, false},
        {KEY_HOME, true, false, VK_HOME, false, false, false},
        {KEY_END, true, false, VK_END, false, false, false},
        {KEY_LEFT, true, false, VK_LEFT, false, false, false},
        {KEY_SRIGHT, true, false, VK_RIGHT, true, false, false},
        {static_cast<std::uint32_t>(KEY_F(12)), true, false, VK_F12, false, false, false},
        {static_cast<std::uint32_t>(KEY_F(24)), true, false, VK_F12, true, false,
         false},  // Shift+F12
        {static_cast<std::uint32_t>(KEY_F(5)), true, true, VK_F1 + 4, false, false, true},
        {3, false, false, 'C', false, true, false},   // Ctrl+C
        {'s', false, true, 'S', false, false, true},  // ESC s: Alt+S
        {'K', false, true, 'K', true, false, true},
        {'4', false, true, '4', false, false, true},
    };
    for (const Case& c : cases) {
        KeyEvent e = DecodeKey(c.code, c.isKey, c.alt);
        EXPECT_EQ(e.kind, KeyEvent::Kind::Key) << c.code;
        EXPECT_EQ(e.key.key, c.vk) << c.code;
        EXPECT_EQ(e.key.shift, c.shift) << c.code;
        EXPECT_EQ(e.key.ctrl, c.ctrl) << c.code;
        EXPECT_EQ(e.key.alt, c.altOut) << c.code;
    }
    EXPECT_TRUE(DecodeKey(3, false, false).IsCtrlC());
    // A resize arrives as a curses key code but must not become a key stroke.
    EXPECT_EQ(DecodeKey(KEY_RESIZE, true, false).kind, KeyEvent::Kind::Resize);
}

TEST(Keys, TypedCharactersAndWhatADialogMakesOfThem) {
    KeyEvent a = DecodeKey('a', false, false);
    ASSERT_EQ(a.kind, KeyEvent::Kind::Text);
    EXPECT_EQ(a.text, "a");
    // The letter's case turns into the shift state: a is A without Shift, A is A with it.
    EXPECT_TRUE(AsDialogKey(a).Is('A'));
    EXPECT_TRUE(AsDialogKey(DecodeKey('A', false, false)).Is('A', true));
    EXPECT_TRUE(AsDialogKey(DecodeKey('7', false, false)).Is('7'));
    EXPECT_TRUE(AsDialogKey(DecodeKey(' ', false, false)).Is(VK_SPACE));
    // A full stop stays text even for a dialog, unlike letters, digits and the space.
    KeyEvent dot = AsDialogKey(DecodeKey('.', false, false));
    EXPECT_EQ(dot.kind, KeyEvent::Kind::Text);
    // One code point above ASCII becomes several UTF-8 bytes in a single event.
    KeyEvent kanji = DecodeKey(0x6C7A, false, false);  // 決
    ASSERT_EQ(kanji.kind, KeyEvent::Kind::Text);
    EXPECT_EQ(kanji.text, "決");
    EXPECT_EQ(AsDialogKey(kanji).kind, KeyEvent::Kind::Text);
}

}  // namespace
}  // namespace fsx::framework::tty
