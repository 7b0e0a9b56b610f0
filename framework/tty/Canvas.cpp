/*
 * Writes styled characters, blanks and frame lines into a row-major grid of cells. Fill, Put and
 * PutLine call Free on the cells where a wide character could be cut, so no half of one survives
 * alone; FillAround and Frame go through them and inherit this. Index does no range check, so
 * clipping must come before a cell is addressed. A later write replaces an earlier one, so the
 * order of calls decides what is seen.
 */
#include "framework/tty/Canvas.h"

#include <algorithm>

namespace fsx::framework::tty {

void Glyph::Set(std::string_view utf8) {
    // With more than kRoom bytes, utf8[n] is the first one left out. Five three-byte characters
    // make 15 bytes: n starts at 14, backs over two continuation bytes and stops at 12, which
    // keeps four whole characters.
    std::size_t n = std::min(utf8.size(), kRoom);
    // Never half a character: back off over continuation bytes.
    if (n < utf8.size())
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    std::fill(bytes_, bytes_ + kRoom, '\0');
    std::copy(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(n), bytes_);
    size_ = static_cast<unsigned char>(n);
}

namespace {

// n copies of blank from first on. The first cell is written, then what is written already is
// copied onto the rest in doubling blocks: a cell-by-cell copy of the small, byte-aligned
// Cell rebuilds it each time and stalls on its own stores.
void FillCells(Cell* first, std::size_t n, const Cell& blank) {
    if (n == 0) return;
    std::memcpy(first, &blank, sizeof(Cell));
    // For n = 10 the blocks are 1, 2, 4 and then the last 2 cells. A block is no longer than what
    // is already written, so source and target never overlap, as memcpy requires.
    for (std::size_t done = 1; done < n;) {
        std::size_t k = std::min(done, n - done);
        std::memcpy(first + done, first, k * sizeof(Cell));
        done += k;
    }
}

}  // namespace

void Canvas::Resize(int rows, int cols) {
    rows_ = std::max(rows, 0);
    cols_ = std::max(cols, 0);
    cells_.resize(static_cast<std::size_t>(rows_) * cols_);
    // resize keeps old cells at their old indices, which stand for other positions once cols_
    // changes, so the whole grid is blanked.
    FillCells(cells_.data(), cells_.size(), Cell{});
}

// Needs (row, col) inside the canvas. The cell itself is left as it is, because the caller
// overwrites it next; the blanked neighbour keeps its style.
void Canvas::Free(int row, int col) {
    Cell& c = cells_[Index(row, col)];
    if (c.width == 0 && col > 0) {
        Cell& left = cells_[Index(row, col - 1)];
        left.text = Glyph();
        left.width = 1;
    } else if (c.width == 2 && col + 1 < cols_) {
        Cell& right = cells_[Index(row, col + 1)];
        right.text = Glyph();
        right.width = 1;
    }
}

void Canvas::Fill(const CellRect& r, Style style) {
    int top = std::max(r.row, 0), bottom = std::min(r.Bottom(), rows_);
    int left = std::max(r.col, 0), right = std::min(r.Right(), cols_);
    // An empty span must stop here: a negative right - left would become a huge count in
    // FillCells.
    if (left >= right) return;
    Cell blank;
    blank.style = style;
    for (int row = top; row < bottom; ++row) {
        // Only the edges can cut a wide character in half.
        Free(row, left);
        Free(row, right - 1);
        FillCells(cells_.data() + Index(row, left), static_cast<std::size_t>(right - left), blank);
    }
}

void Canvas::FillAround(const std::vector<CellRect>& kept, Style style) {
    std::vector<std::pair<int, int>> spans;  // the kept columns [left, right) of a row
    for (int row = 0; row < rows_; ++row) {
        spans.clear();
        for (const CellRect& k : kept)
            if (row >= k.row && row < k.Bottom() && k.col < cols_ && k.Right() > 0)
                spans.emplace_back(std::max(k.col, 0), std::min(k.Right(), cols_));
        std::sort(spans.begin(), spans.end());
        // col is the first column not yet dealt with. Kept spans [2,6) and [4,9) in 12 columns
        // blank 0-1 and 9-11; the max below lets overlapping spans merge.
        int col = 0;
        for (const auto& [left, right] : spans) {
            if (left > col) Fill(CellRect{row, col, 1, left - col}, style);
            col = std::max(col, right);
        }
        if (col < cols_) Fill(CellRect{row, col, 1, cols_ - col}, style);
    }
}

int Canvas::Put(int row, int col, const std::vector<TextChar>& chars, Style style, int limit,
                int underlineIndex) {
    limit = std::min(limit, cols_);
    if (row < 0 || row >= rows_) return col;
    for (std::size_t i = 0; i < chars.size() && col < limit; ++i) {
        const TextChar& ch = chars[i];
        // Characters that start left of the canvas write nothing but still advance the column, so
        // the rest keep their places.
        if (col < 0) {
            col += ch.width;
            continue;
        }
        bool underline = static_cast<int>(i) == underlineIndex;
        if (ch.width == 2 && col + 1 >= limit) {
            // Half a wide character does not exist: the last cell stays blank.
            Free(row, col);
            Cell& c = cells_[Index(row, col)];
            c = Cell{};
            c.style = style;
            return col + 1;
        }
        Free(row, col);
        Cell& c = cells_[Index(row, col)];
        c.text.Set(ch.utf8);
        c.width = static_cast<unsigned char>(ch.width);
        c.style = style;
        c.underline = underline;
        c.line = LineKind::None;
        if (ch.width == 2) {
            // The second cell may be the left half of another wide character, whose right half
            // would otherwise be orphaned.
            Free(row, col + 1);
            Cell& right = cells_[Index(row, col + 1)];
            right.text.Set("");
            right.width = 0;
            right.style = style;
            right.underline = underline;
            right.line = LineKind::None;
        }
        col += ch.width;
    }
    return col;
}

int Canvas::PutUtf8(int row, int col, std::string_view utf8, Style style, int limit) {
    return Put(row, col, CharsOfUtf8(utf8), style, limit);
}

void Canvas::PutLine(int row, int col, LineKind line, Style style) {
    if (!Inside(row, col)) return;
    Free(row, col);
    Cell& c = cells_[Index(row, col)];
    c = Cell{};
    c.style = style;
    c.line = line;
}

void Canvas::Frame(const CellRect& r, Style style) {
    // Opposite borders need separate rows and columns, so a smaller rectangle draws nothing.
    // PutLine drops cells outside the canvas, so a frame may hang over the edge.
    if (r.rows < 2 || r.cols < 2) return;
    int top = r.row, bottom = r.Bottom() - 1, left = r.col, right = r.Right() - 1;
    for (int col = left + 1; col < right; ++col) {
        PutLine(top, col, LineKind::Horizontal, style);
        PutLine(bottom, col, LineKind::Horizontal, style);
    }
    for (int row = top + 1; row < bottom; ++row) {
        PutLine(row, left, LineKind::Vertical, style);
        PutLine(row, right, LineKind::Vertical, style);
    }
    PutLine(top, left, LineKind::TopLeft, style);
    PutLine(top, right, LineKind::TopRight, style);
    PutLine(bottom, left, LineKind::BottomLeft, style);
    PutLine(bottom, right, LineKind::BottomRight, style);
}

void Canvas::Restyle(const CellRect& r, Style style) {
    int top = std::max(r.row, 0), bottom = std::min(r.Bottom(), rows_);
    int left = std::max(r.col, 0), right = std::min(r.Right(), cols_);
    for (int row = top; row < bottom; ++row)
        for (int col = left; col < right; ++col) cells_[Index(row, col)].style = style;
}

std::string Canvas::RowText(int row) const {
    // Indexed by LineKind, so the order must follow that enum.
    static const char* const kLines[] = {"", "─", "│", "┌", "┐", "└", "┘", "█"};
    std::string text;
    for (int col = 0; col < cols_; ++col) {
        const Cell& c = At(row, col);
        if (c.line != LineKind::None)
            text += kLines[static_cast<int>(c.line)];
        else
            text += c.text.View();
    }
    return text;
}

}  // namespace fsx::framework::tty
