#include "framework/tty/ScreenWriter.h"

#include <charconv>
#include <cstring>

namespace fsx::framework::tty {

namespace {

// The line characters as UTF-8, by LineKind (the forms ncurses uses for its line drawing); a
// bar is a full block, so that a filled run reads as one solid bar.
constexpr std::string_view kLines[] = {"",       "\u2500", "\u2502", "\u250C",
                                       "\u2510", "\u2514", "\u2518", "\u2588"};

void AppendNumber(int n, std::string& out) {
    char digits[12];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, end);
}

// A cell's character. Canvas text never holds control characters (they are shown as "?" when
// texts are measured); the check keeps any that slipped in from reaching the terminal as a
// command.
void AppendGlyph(std::string_view utf8, std::string& out) {
    if (utf8.empty()) {
        out += ' ';
        return;
    }
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        bool control =
            b < 0x20 || b == 0x7F ||
            (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(utf8[i + 1]) < 0xA0);
        if (control) {
            out += '?';
            return;
        }
    }
    out += utf8;
}

bool SameCell(const Cell& a, const Cell& b) { return std::memcmp(&a, &b, sizeof(Cell)) == 0; }

}  // namespace

void ScreenWriter::MoveTo(int row, int col, std::string& out) const {
    if (seq_.moveTo) {
        seq_.moveTo(row, col, out);
        return;
    }
    out += "\x1b[";
    AppendNumber(row + 1, out);
    out += ';';
    AppendNumber(col + 1, out);
    out += 'H';
}

void ScreenWriter::Frame(Canvas& shown, const Canvas& next, bool all, std::string& out) const {
    int rows = next.Rows(), cols = next.Cols();
    if (shown.Rows() != rows || shown.Cols() != cols) {
        shown.Resize(rows, cols);
        all = true;
    }
    int atRow = -1, atCol = -1;  // where the cursor stands after what was written; -1: unknown
    int style = -1;              // the style in force; -1: unknown
    for (int r = 0; r < rows; ++r) {
        const Cell* row = next.Row(r);
        Cell* old = shown.MutableRow(r);
        // The span of the row that changed (a wide character's right half counts with it).
        int first = 0, last = cols;
        if (!all) {
            while (first < cols && SameCell(row[first], old[first])) ++first;
            if (first == cols) continue;
            while (last > first && SameCell(row[last - 1], old[last - 1])) --last;
            if (first > 0 && row[first].width == 0) --first;
        }
        for (int c = first; c < last; ++c) {
            const Cell& cell = row[c];
            if (cell.width == 0) continue;  // the right half of a wide character
            if (!all && SameCell(cell, old[c]) &&
                (cell.width == 1 || c + 1 >= cols || SameCell(row[c + 1], old[c + 1])))
                continue;
            if (r == rows - 1 && c == cols - 1 && seq_.lastCellScrolls) continue;
            if (atRow != r || atCol != c) MoveTo(r, c, out);
            int want = static_cast<int>(cell.style) * 2 + (cell.underline ? 1 : 0);
            if (want != style) {
                out += seq_.styles[static_cast<std::size_t>(want)];
                style = want;
            }
            int width = 1;
            if (cell.line == LineKind::Block) {
                out += seq_.block;
            } else if (cell.line != LineKind::None) {
                out += kLines[static_cast<int>(cell.line)];
            } else if (cell.width == 2 && c + 1 < cols) {
                AppendGlyph(cell.text.View(), out);
                width = 2;
            } else if (cell.width == 2) {
                out += ' ';  // half a wide character at the edge of the screen does not exist
            } else {
                std::string_view t = cell.text.View();
                if (t.size() == 1 && t[0] >= 0x20 && t[0] < 0x7F)
                    out += t[0];
                else
                    AppendGlyph(t, out);
            }
            atRow = r;
            atCol = c + width;
            // At the right margin the terminal's cursor stays on the last cell (or wraps):
            // either way it is not known.
            if (atCol >= cols) atRow = atCol = -1;
        }
        std::memcpy(old + first, row + first,
                    sizeof(Cell) * static_cast<std::size_t>(last - first));
    }
    if (style != -1) out += seq_.reset;
}

}  // namespace fsx::framework::tty
