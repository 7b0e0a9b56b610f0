#include "framework/tty/Canvas.h"

#include <gtest/gtest.h>

namespace fsx::framework::tty {
namespace {

class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(EnsureUtf8Locale()); }
};

TEST_F(CanvasTest, AWideCharacterIsNeverHalved) {
    Canvas c(1, 8);
    // Clipped at the sixth cell: 決算 fill four cells, 書 would need the fifth and sixth but
    // the limit is five, so the fifth stays blank.
    EXPECT_EQ(c.PutUtf8(0, 1, "決算書", Style::Face, 6), 6);
    EXPECT_EQ(c.RowText(0), " 決算   ");
    EXPECT_EQ(c.At(0, 2).width, 0);
    // Writing over either half blanks the other one.
    c.PutUtf8(0, 2, "x", Style::Face, 8);
    EXPECT_EQ(c.RowText(0), "  x算   ");
    c.PutUtf8(0, 3, "y", Style::Face, 8);
    EXPECT_EQ(c.RowText(0), "  xy    ");
}

TEST_F(CanvasTest, FramesUseLineCells) {
    Canvas c(3, 4);
    c.Frame(CellRect{0, 0, 3, 4}, Style::Frame);
    EXPECT_EQ(c.RowText(0), "┌──┐");
    EXPECT_EQ(c.RowText(1), "│  │");
    EXPECT_EQ(c.RowText(2), "└──┘");
    EXPECT_EQ(c.At(1, 0).line, LineKind::Vertical);
}

}  // namespace
}  // namespace fsx::framework::tty
