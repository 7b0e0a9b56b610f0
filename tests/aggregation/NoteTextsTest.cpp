#include "src/aggregation/NoteTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NoteTexts, InputMode) {
    struct Case {
        const char* text;
        bool on;
    };
    const Case cases[] = {
        {"InputMode=1\r\n[Note_01]\r\nDisp=1\r\n", true},
        {"InputMode = 2\r\n", true},
        {"InputMode=  2", true},
        {"[Sec]\r\nInputMode\t=\t3\r\n", true},
        {"InputMode=0\r\n", false},
        {"InputMode=-1\r\n", false},
        {"InputMode=\r\n5\r\n", false},  // the value ends with its line
        {"InputMode=", false},
        {"InputMode 1", false},  // no equals sign at all
        {"Disp=1\r\n", false},
        {"", false},
        // The equals sign is taken wherever it comes after the key.
        {"InputMode\r\nOther=4\r\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsInputModeOnIn(c.text), c.on) << c.text;
}

TEST(NoteTexts, NoteSwitch) {
    struct Case {
        const char* text;
        bool on;
    };
    const Case cases[] = {
        {"Note=1", true},       {"Note=3\r\n", true},  {"A=0\r\nNote= 9\r\n", true},
        {"Note=", false},       {"Note=\r\n1", false}, {"Note=0\r\n", false},
        {"Note=-2\r\n", false}, {"Note =1", false},    {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNoteOnIn(c.text), c.on) << c.text;
}

TEST(NoteTexts, DisplayFlagsInSectionOrder) {
    NoteDisplayFlags flags{};
    ReadNoteDisplayFlagsFrom("InputMode=1\r\n[Note_07]\r\nDisp=1\r\n[Note_03]\r\nDisp=0\r\n",
                             flags);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    for (std::size_t i = 2; i < flags.size(); ++i) EXPECT_EQ(flags[i], 0) << i;
}

TEST(NoteTexts, DisplayFlagValues) {
    struct Case {
        const char* text;
        unsigned char flag;
    };
    const Case cases[] = {
        {"[Note_01]\r\nDisp=257\r\n", 1},  // the low byte
        {"[Note_01]\r\nDisp=-1\r\n", 255},  {"[Note_01]\r\nDisp= 4\r\n", 4},
        {"[Note_01]\r\nDisp=\r\n2\r\n", 2},  // read as atol reads, across the line end
        {"[Note_01]\r\nDisp=x\r\n", 0},
    };
    for (const Case& c : cases) {
        NoteDisplayFlags flags{};
        flags[0] = 9;
        ReadNoteDisplayFlagsFrom(c.text, flags);
        EXPECT_EQ(flags[0], c.flag) << c.text;
    }
}

TEST(NoteTexts, SectionWithoutDispTakesTheNextOne) {
    NoteDisplayFlags flags{};
    flags.fill(7);
    ReadNoteDisplayFlagsFrom("[Note_01]\r\n[Note_02]\r\nDisp=2\r\n[Note_03]\r\nDisp=3\r\n", flags);
    EXPECT_EQ(flags[0], 2);
    EXPECT_EQ(flags[1], 3);
    EXPECT_EQ(flags[2], 7);  // untouched: only two entries were found
}

TEST(NoteTexts, AtMostFiftyEntries) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "[Note_" + std::to_string(10 + i) + "]\r\nDisp=" + std::to_string(i + 1) + "\r\n";
    }
    NoteDisplayFlags flags{};
    ReadNoteDisplayFlagsFrom(text, flags);
    for (std::size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(flags[i], i + 1) << i;
}

TEST(NoteTexts, ShortAndTruncatedTexts) {
    // Each text ends inside or right after a section: nothing past its end is read (the
    // sanitizers see to that) and only complete "Disp=" keys count.
    struct Case {
        std::string text;
        unsigned char flag0;
        unsigned char flag1;
    };
    const Case cases[] = {
        {"", 9, 9},
        {"[Note_", 9, 9},
        {"[Note_0", 9, 9},
        {"[Note_01]", 9, 9},
        {"[Note_01]Disp", 9, 9},
        {"[Note_01]Disp=", 0, 9},
        {"[Note_01]Disp=5[Note_", 5, 9},
        {"[Note_Disp=5", 9, 9},  // the key lies inside the skipped section name
        {"[Note_01]Disp=5[Note_02]Disp=6", 5, 6},
    };
    for (const Case& c : cases) {
        // An exact-size copy on the heap without a terminator, so that the address sanitizer
        // catches a read past the end.
        const std::vector<char> text(c.text.begin(), c.text.end());
        NoteDisplayFlags flags{};
        flags.fill(9);
        ReadNoteDisplayFlagsFrom(std::string_view(text.data(), text.size()), flags);
        EXPECT_EQ(flags[0], c.flag0) << c.text;
        EXPECT_EQ(flags[1], c.flag1) << c.text;
    }
}

TEST(NoteTexts, KeysInsideDoubleByteCharactersDoNotCount) {
    // 0x83 0x5B is a katakana whose second byte is '['; the text has no real section.
    const std::string fake = "\x83[Note_01]Disp=4\r\n";
    NoteDisplayFlags flags{};
    ReadNoteDisplayFlagsFrom(fake, flags);
    EXPECT_EQ(flags[0], 0);
    // A double-byte character across the end of a section name is stepped over whole: here
    // 0x83 0x44 ends the name, and its second byte 'D' does not start a key.
    ReadNoteDisplayFlagsFrom(
        "[Note_12\x83"
        "Disp=3\r\n",
        flags);
    EXPECT_EQ(flags[0], 0);
    ReadNoteDisplayFlagsFrom(
        "[Note_12\x82\xa0"
        "Disp=3\r\n",
        flags);
    EXPECT_EQ(flags[0], 3);
}

}  // namespace
