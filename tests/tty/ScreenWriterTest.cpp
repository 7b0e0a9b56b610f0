#include "framework/tty/ScreenWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace fsx::framework::tty {
namespace {

// Sequences that the model terminal below reads: "ESC [ r ; c H" places the cursor, "ESC [ n m"
// sets style n - 100 (0: the normal attributes), n being style * 2 + underline + 100.
TerminalSequences TestSequences() {
    EXPECT_TRUE(EnsureUtf8Locale());  // wide characters measured as the terminal does
    TerminalSequences s;
    s.reset = "\x1b[0m";
    for (int i = 0; i < kStyleCount * 2; ++i)
        s.styles[static_cast<std::size_t>(i)] = "\x1b[0m\x1b[" + std::to_string(100 + i) + "m";
    return s;
}

LineKind LineOf(std::string_view utf8) {
    const std::pair<std::string_view, LineKind> lines[] = {
        {"─", LineKind::Horizontal}, {"│", LineKind::Vertical},   {"┌", LineKind::TopLeft},
        {"┐", LineKind::TopRight},   {"└", LineKind::BottomLeft}, {"┘", LineKind::BottomRight},
        {"█", LineKind::Block},
    };
    for (const auto& [text, kind] : lines)
        if (text == utf8) return kind;
    return LineKind::None;
}

// A terminal as far as the writer needs one: cursor addressing, styles, characters placed
// with their widths (a character over half of a wide one blanks its other half). Writing past
// the right margin, an unknown sequence or a control character fails the test.
class ModelTerminal {
  public:
    ModelTerminal(int rows, int cols) : screen(rows, cols) {}

    void Apply(const std::string& bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
                std::size_t end = bytes.find_first_of("Hm", i + 2);
                ASSERT_NE(end, std::string::npos);
                std::string params = bytes.substr(i + 2, end - i - 2);
                if (bytes[end] == 'H') {
                    std::size_t semi = params.find(';');
                    ASSERT_NE(semi, std::string::npos);
                    row = std::stoi(params.substr(0, semi)) - 1;
                    col = std::stoi(params.substr(semi + 1)) - 1;
                    ++moves;
                } else {
                    int n = std::stoi(params);
                    style = n == 0 ? -1 : n - 100;
                }
                i = end + 1;
                continue;
            }
            // A run of text up to the next sequence; a character and its marks stay together.
            std::size_t end = std::min(bytes.find('\x1b', i), bytes.size());
            std::string run = bytes.substr(i, end - i);
            i = end;
            for (unsigned char t : run) {
                ASSERT_GE(t, 0x20) << "a control character reached the terminal";
                ASSERT_NE(t, 0x7F);
            }
            ASSERT_GE(style, 0) << "a character without a style";
            Style s = static_cast<Style>(style / 2);
            for (const TextChar& ch : CharsOfUtf8(run)) {
                ASSERT_TRUE(row >= 0 && row < screen.Rows() && col >= 0) << row << "," << col;
                ASSERT_LE(col + ch.width, screen.Cols()) << "past the right margin";
                LineKind line = LineOf(ch.utf8);
                if (line != LineKind::None) {
                    screen.PutLine(row, col, line, s);
                    if (style % 2 == 1) ADD_FAILURE() << "an underlined line";
                } else {
                    screen.Put(row, col, {ch}, s, screen.Cols(), style % 2 == 1 ? 0 : -1);
                }
                col += ch.width;
            }
        }
    }

    Canvas screen;
    int row = -1, col = -1, style = -1;
    int moves = 0;
};

void ExpectSame(const Canvas& a, const Canvas& b, const std::string& when) {
    ASSERT_EQ(a.Rows(), b.Rows());
    ASSERT_EQ(a.Cols(), b.Cols());
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Cols(); ++c)
            ASSERT_EQ(a.At(r, c), b.At(r, c))
                << when << ": cell " << r << "," << c << " '" << a.At(r, c).text.View() << "' / '"
                << b.At(r, c).text.View() << "'\n"
                << a.RowText(r) << "\n"
                << b.RowText(r);
}

// A canvas with a few windows' worth of texts (narrow, wide, with marks), lines and styles.
void Scribble(Canvas& canvas, std::mt19937& random) {
    static const char* const kTexts[] = {"事業所名",       "株式会社サンプル製作所",
                                         "[  4] 月度(S",   "ｶﾞ",
                                         "e\u0301t\u00e9", "OK",
                                         "集計中 42％",    "x"};
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int rows = canvas.Rows(), cols = canvas.Cols();
    for (int k = pick(6); k > 0; --k) {
        CellRect r{pick(rows), pick(cols), 1 + pick(rows), 1 + pick(cols)};
        canvas.Fill(r, static_cast<Style>(pick(kStyleCount)));
        if (pick(2) == 0) canvas.Frame(r, Style::Frame);
    }
    for (int k = pick(12); k > 0; --k) {
        std::vector<TextChar> chars = CharsOfUtf8(kTexts[pick(8)]);
        int col = pick(cols) - 2;
        canvas.Put(pick(rows), col, chars, static_cast<Style>(pick(kStyleCount)), col + pick(cols),
                   pick(3) - 1);
    }
    for (int k = pick(4); k > 0; --k)
        canvas.PutLine(pick(rows), pick(cols), LineKind::Block, Style::BarFill);
}

TEST(ScreenWriter, WhatItSendsMakesTheTerminalShowTheCanvas) {
    ScreenWriter writer(TestSequences());
    std::mt19937 random(20261218);
    for (auto [rows, cols] : {std::pair{30, 100}, std::pair{5, 7}, std::pair{1, 2}}) {
        ModelTerminal terminal(rows, cols);
        terminal.screen.PutLine(0, 0, LineKind::Block, Style::Error);  // content not known
        Canvas shown, next(rows, cols);
        for (int step = 0; step < 200; ++step) {
            if (step % 50 == 0) next.Fill(next.Area(), Style::Screen);
            Scribble(next, random);
            std::string out;
            writer.Frame(shown, next, step == 0, out);
            terminal.Apply(out);
            std::string when =
                std::to_string(rows) + "x" + std::to_string(cols) + " step " + std::to_string(step);
            ExpectSame(terminal.screen, next, when);
            ExpectSame(shown, next, when + " (what it keeps)");
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(ScreenWriter, SendsOnlyWhatChanged) {
    ScreenWriter writer(TestSequences());
    Canvas shown, next(30, 100);
    next.PutUtf8(5, 10, "決算書 - 集計条件", Style::Title, 100);
    std::string out;
    writer.Frame(shown, next, true, out);
    ModelTerminal terminal(30, 100);
    terminal.Apply(out);

    out.clear();
    writer.Frame(shown, next, false, out);
    EXPECT_EQ(out, "");  // nothing changed, nothing sent

    next.PutUtf8(5, 12, "X", Style::Title, 100);        // the right half of 算 and its left
    next.PutUtf8(20, 90, "42", Style::Selection, 100);  // and one more place
    terminal.moves = 0;
    out.clear();
    writer.Frame(shown, next, false, out);
    terminal.Apply(out);
    ExpectSame(terminal.screen, next, "after two changes");
    EXPECT_EQ(terminal.moves, 2);
    EXPECT_LT(out.size(), 60u) << out;
}

TEST(ScreenWriter, NeverSendsAControlCharacterOfAText) {
    ScreenWriter writer(TestSequences());
    Canvas shown, next(3, 20);
    // Texts are measured before they reach a canvas (controls become '?'); a cell filled
    // directly must not become a command either.
    next.Put(1, 1,
             {TextChar{0, "\x1b[2J", 1}, TextChar{0,
                                                  "\xc2\x9b"
                                                  "2J",
                                                  1}},
             Style::Face, 20);
    std::string out;
    writer.Frame(shown, next, true, out);
    EXPECT_EQ(out.find("[2J"), std::string::npos) << out;
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
}

TEST(ScreenWriter, TheTerminalsOwnAddressingAndItsLastCell) {
    TerminalSequences s = TestSequences();
    int calls = 0;
    s.moveTo = [&](int row, int col, std::string& out) {
        ++calls;
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    };
    s.lastCellScrolls = true;
    ScreenWriter writer(s);
    Canvas shown, next(4, 6);
    next.PutUtf8(3, 0, "abcdef", Style::Face, 6);
    std::string out;
    writer.Frame(shown, next, true, out);
    EXPECT_GT(calls, 0);
    ModelTerminal terminal(4, 6);
    terminal.Apply(out);
    // All of the last row but its last cell, which would scroll such a terminal.
    EXPECT_EQ(terminal.screen.RowText(3), "abcde ");
    EXPECT_EQ(out.find('f'), std::string::npos);
}

TEST(ScreenWriter, BarsAreSolidBlocksOrBlanksWhereTheBlockCannotBeShown) {
    Canvas shown, next(1, 3);
    for (int col = 0; col < 3; ++col) next.PutLine(0, col, LineKind::Block, Style::BarFill);
    std::string solid, blank;
    ScreenWriter(TestSequences()).Frame(shown, next, true, solid);
    EXPECT_NE(solid.find("\u2588\u2588\u2588"), std::string::npos);
    TerminalSequences s = TestSequences();
    s.block = " ";
    Canvas again;
    ScreenWriter(s).Frame(again, next, true, blank);
    EXPECT_EQ(blank.find("\u2588"), std::string::npos);
    EXPECT_NE(blank.find("   "), std::string::npos);
}

}  // namespace
}  // namespace fsx::framework::tty
