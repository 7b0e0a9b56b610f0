/*
 * Checks how script text becomes actions: ParseScript splits it into numbered lines, ParseLine
 * reads one line into an action or an error, and ParseKey reads key names with their modifiers.
 * Script text is UTF-8, while the texts in the actions are code page 932.
 */
#include <gtest/gtest.h>

#include "framework/KeyState.h"
#include "framework/script/Script.h"

namespace fsx::framework::testing {
namespace {

using script::Action;
using script::ParseKey;
using script::ParseLine;
using script::ParseScript;

TEST(Script, LinesAndTheirActions) {
    auto lines = ParseScript(
        "# comment\n\n  \nset 1016 12\r\nset 1015\ntype  a b\nclick 1002\nfocus 1000\n"
        "key Shift+F12\nclose\nanswer yes\nsave 帳表.xml\nnosave\n");
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].number, 4);
    EXPECT_EQ(lines[0].action->kind, Action::Kind::Set);
    EXPECT_EQ(lines[0].action->control, 1016);
    EXPECT_EQ(lines[0].action->text, "12");
    // Leaving out the text sets an empty one; leaving out the control number is an error.
    EXPECT_EQ(lines[1].action->text, "");
    EXPECT_EQ(lines[2].action->text, " a b");  // the rest of the line after one blank
    EXPECT_EQ(lines[3].action->kind, Action::Kind::Click);
    EXPECT_EQ(lines[5].action->key.key, VK_F12);
    EXPECT_TRUE(lines[5].action->key.shift);
    EXPECT_EQ(lines[7].action->answer, IDYES);
    // The second byte of 表 is 0x5C, the same as a backslash, and must come through unchanged.
    EXPECT_EQ(lines[8].action->text, "\x92\xA0\x95\x5C.xml");  // code page 932
    EXPECT_EQ(lines[9].action->kind, Action::Kind::NoSave);
}

TEST(Script, LinesThatCannotBeParsed) {
    // The last line fails because the euro sign and the emoji have no code in page 932.
    for (const char* bad :
         {"clik 1", "click", "click x", "set", "key", "key Hyper+A", "key F13", "answer maybe",
          "save", "close now", "type \xE2\x82\xAC\xF0\x9F\x98\x80"}) {
        auto line = ParseLine(bad, 1);
        EXPECT_FALSE(line.action) << bad;
        EXPECT_FALSE(line.error.empty()) << bad;
    }
}

TEST(Script, KeyNames) {
    EXPECT_EQ(ParseKey("enter")->key, VK_RETURN);
    EXPECT_EQ(ParseKey("Esc")->key, VK_ESCAPE);
    EXPECT_EQ(ParseKey("F1")->key, VK_F1);
    auto alt = ParseKey("Ctrl+Alt+s");
    ASSERT_TRUE(alt);
    // Letters become their upper-case key code, so Shift is not implied by the case.
    EXPECT_EQ(alt->key, 'S');
    EXPECT_TRUE(alt->ctrl && alt->alt && !alt->shift);
    EXPECT_FALSE(ParseKey("Shift+"));
}

}  // namespace
}  // namespace fsx::framework::testing
