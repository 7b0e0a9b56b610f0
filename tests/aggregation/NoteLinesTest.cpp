/*
 * Checks how a note text becomes a list of lines: entities are decoded first, one pass per entity,
 * and the result is then cut at each CR LF pair. The caller owns the list, and each call replaces
 * its contents. The last test covers the shared table of display flags.
 */
#include "src/aggregation/NoteLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NoteLines, SplitsAtCrLfOnly) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // CR LF ends a line rather than separating two, so "a\r\n" gives one line and an empty text
    // none. A lone CR or LF stays in its line.
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"abc", {"abc"}},
        {"", {}},
        {"a\nb", {"a\nb"}},
        {"a\rb\r\nc\r", {"a\rb", "c\r"}},
        {"a\r\r\nb", {"a\r", "b"}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const Case& c : cases) {
        NoteLines lines;
        BuildNoteLines(c.text, lines);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(NoteLines, DecodesTheFiveEntitiesPassByPass) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"&lt;ID&gt;01&lt;/ID&gt;", "<ID>01</ID>"},
        {"A&amp;lt;B", "A<B"},   // "&amp;" goes first
        {"&amp;amp;", "&amp;"},  // a pass does not rescan its own output
        {"&apos;x&apos; &quot;y&quot;", "'x' \"y\""},
        {"&quot;&amp;quot;", "\"\""},
        {"&lt&gt;&;", "&lt>&;"},
        {"&amp;apos;&amp;gt;", "'>"},
        {"\x95\x5c&amp;\x95\x5c", "\x95\x5c&\x95\x5c"},  // double-byte text around an entity
    };
    for (const Case& c : cases) {
        NoteLines lines;
        BuildNoteLines(c.text, lines);
        // Stops the test here on a wrong count, since lines[0] must not be read from an empty
        // list.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0], c.line) << c.text;
    }
}

TEST(NoteLines, EntitiesDecodeBeforeTheSplit) {
    NoteLines lines;
    BuildNoteLines("&lt;ID&gt;1\r\n&lt;Disp&gt;&amp;\r\n", lines);
    EXPECT_EQ(lines, (NoteLines{"<ID>1", "<Disp>&"}));
}

TEST(NoteLines, SecondCallReplacesTheLines) {
    NoteLines lines;
    BuildNoteLines("a\r\nb\r\nc", lines);
    BuildNoteLines("x", lines);
    EXPECT_EQ(lines, (NoteLines{"x"}));
    BuildNoteLines("", lines);
    EXPECT_TRUE(lines.empty());
}

TEST(NoteLines, TheDisplayFlagTableIsOne) {
    NoteDisplayFlags& flags = TheNoteDisplayFlags();
    // Equal addresses show that both calls return the same table, not copies.
    EXPECT_EQ(&flags, &TheNoteDisplayFlags());
    EXPECT_EQ(flags.size(), 50u);
}

}  // namespace
