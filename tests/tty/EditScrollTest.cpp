#include "framework/tty/EditScroll.h"

#include <gtest/gtest.h>

namespace fsx::framework::tty {
namespace {

class EditScrollTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(EnsureUtf8Locale()); }
    static std::string Shown(const std::vector<TextChar>& chars, const EditView& v) {
        std::string s;
        for (std::size_t i = v.first; i < v.first + v.count; ++i) s += chars[i].utf8;
        return s;
    }
};

TEST_F(EditScrollTest, TextThatFitsIsAligned) {
    std::vector<TextChar> four = CharsOfUtf8("4");
    // A right-aligned month in its three cells: flush with the border, the caret on it.
    EditView r = ScrollEdit(four, 1, 3, 0, Align::Right, true);
    EXPECT_EQ(r.offset, 2);
    EXPECT_EQ(r.caretCol, 3);
    EXPECT_EQ(ScrollEdit(four, 0, 3, 0, Align::Right, true).caretCol, 2);
    // Without a border the caret keeps a cell inside the field.
    EXPECT_EQ(ScrollEdit(four, 1, 3, 0, Align::Right, false).offset, 1);
    EditView l = ScrollEdit(CharsOfUtf8("Z:\\a"), 4, 10, 0, Align::Left, true);
    EXPECT_EQ(l.offset, 0);
    EXPECT_EQ(l.count, 4u);
    EXPECT_EQ(l.caretCol, 4);
}

TEST_F(EditScrollTest, TheCaretStaysInsideAndTheViewMovesAsLittleAsNeeded) {
    std::vector<TextChar> text = CharsOfUtf8("0123456789");
    // At the end: the last cell is the caret's.
    EditView end = ScrollEdit(text, 10, 6, 0, Align::Left, true);
    EXPECT_EQ(end.first, 5u);
    EXPECT_EQ(Shown(text, end), "56789");
    EXPECT_EQ(end.caretCol, 5);
    // Moving left inside the view does not scroll; past its start it scrolls to the caret.
    EXPECT_EQ(ScrollEdit(text, 7, 6, 5, Align::Left, true).first, 5u);
    EditView home = ScrollEdit(text, 2, 6, 5, Align::Left, true);
    EXPECT_EQ(home.first, 2u);
    EXPECT_EQ(home.caretCol, 0);
    EXPECT_EQ(Shown(text, home), "234567");
    // When the text shrinks the view comes back as far as the text allows.
    std::vector<TextChar> shorter = CharsOfUtf8("0123456");
    EXPECT_EQ(ScrollEdit(shorter, 7, 6, 5, Align::Left, true).first, 2u);
}

TEST_F(EditScrollTest, WideCharactersAreNeverCut) {
    std::vector<TextChar> text = CharsOfUtf8("Z:\\決算書\\出力.xml");
    EditView v = ScrollEdit(text, text.size(), 8, 0, Align::Left, true);
    EXPECT_EQ(Shown(text, v), "力.xml");
    EXPECT_EQ(v.caretCol, 6);
    EditView start = ScrollEdit(text, 4, 8, 0, Align::Left, true);
    EXPECT_EQ(Shown(text, start), "Z:\\決算");  // 書 would need the eighth and a ninth cell
}

}  // namespace
}  // namespace fsx::framework::tty
