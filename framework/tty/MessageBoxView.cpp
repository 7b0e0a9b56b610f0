/*
 * Turns a message box request into rows of cells and answers the keys and clicks given to it. The
 * constructor splits the text into paragraphs and picks the buttons; Place wraps the paragraphs
 * into the shown lines and works out the frame, and Paint draws into that frame. Place therefore
 * comes before Paint, and before Press can resolve a click. Painting and clicking share one button
 * layout, so both see a button in the same cells. Press moves the focus or returns a button id,
 * and leaves the closing to its caller.
 */
#include "framework/tty/MessageBoxView.h"

#include <algorithm>

#include "framework/KeyState.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework::tty {

namespace {

constexpr int kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5;
constexpr UINT kDefaultButtonMask = 0x00000F00;

MessageBoxView::Button MakeButton(int id, const char* utf8, char letter) {
    return MessageBoxView::Button{id, CharsOfUtf8(utf8), letter};
}

const char* IconGlyph(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONEXCLAMATION:
            return "[!]";
        case MB_ICONQUESTION:
            return "[?]";
        case MB_ICONINFORMATION:
            return "[i]";
        case MB_ICONHAND:
            return "[x]";
        default:
            return "";
    }
}

Style IconStyle(UINT type) {
    UINT icon = type & MB_ICONMASK;
    return icon == MB_ICONINFORMATION || icon == MB_ICONQUESTION ? Style::InfoIcon : Style::Icon;
}

}  // namespace

MessageBoxView::MessageBoxView(const MessageBoxRequest& request)
    : type_(request.type),
      caption_(CharsOfCp932(request.caption)),
      icon_(IconGlyph(request.type)),
      iconStyle_(IconStyle(request.type)) {
    // The text's lines: "\r\n" and "\n" break, a lone "\r" is dropped.
    const std::string& text = request.text;
    // A text that is empty or ends in "\n" still gives a last, empty paragraph: "A\r\nB\n" yields
    // "A", "B" and "".
    std::size_t start = 0;
    for (;;) {
        std::size_t end = cp932::FindChar(text, '\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Removing single bytes cannot cut a two-byte character in half, as the second bytes of
        // CP932 start at 0x40.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        // A tab goes on to the next stop of eight cells, as the system's boxes show it.
        std::vector<TextChar> chars;
        for (std::size_t from = 0;;) {
            std::size_t tab = cp932::FindChar(line, '\t', from);
            std::vector<TextChar> part = CharsOfCp932(
                line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            chars.insert(chars.end(), part.begin(), part.end());
            if (tab == std::string::npos) break;
            // Taken once, before the spaces go in, over all parts so far. After "abc" it is 3, so
            // five spaces follow; at width 8 a whole eight follow.
            int width = WidthOf(chars);
            for (int k = 0; k < 8 - width % 8; ++k) chars.push_back(TextChar{tab, " ", 1});
            from = tab + 1;
        }
        paragraphs_.push_back(std::move(chars));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    switch (type_ & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons_ = {MakeButton(IDOK, "OK", 0), MakeButton(IDCANCEL, "キャンセル", 0)};
            break;
        case 2:
            buttons_ = {MakeButton(kIdAbort, "中止(A)", 'A'),
                        MakeButton(kIdRetry, "再試行(R)", 'R'),
                        MakeButton(kIdIgnore, "無視(I)", 'I')};
            break;
        case MB_YESNOCANCEL:
            buttons_ = {MakeButton(IDYES, "はい(Y)", 'Y'), MakeButton(IDNO, "いいえ(N)", 'N'),
                        MakeButton(IDCANCEL, "キャンセル", 0)};
            break;
        case MB_YESNO:
            buttons_ = {MakeButton(IDYES, "はい(Y)", 'Y'), MakeButton(IDNO, "いいえ(N)", 'N')};
            break;
        case 5:
            buttons_ = {MakeButton(kIdRetry, "再試行(R)", 'R'),
                        MakeButton(IDCANCEL, "キャンセル", 0)};
            break;
        // Other types get OK, so buttons_ holds at least one button. Paint reads cells[0] and
        // Press counts modulo the number of buttons on the strength of that.
        default:
            buttons_ = {MakeButton(IDOK, "OK", 0)};
            break;
    }
    // Bits 8 to 11 hold the index of the default button: 0x100 gives 1, the second one. An index
    // past the last button, such as 2 in a Yes/No box, falls back to the first.
    int chosen = static_cast<int>((type_ & kDefaultButtonMask) >> 8);
    focus_ = chosen < static_cast<int>(buttons_.size()) ? chosen : 0;
    // Gives Rows and Cols the unwrapped lines to measure until Place wraps them.
    lines_ = paragraphs_;
}

int MessageBoxView::ButtonWidth(const Button& b) const { return std::max(WidthOf(b.label) + 4, 8); }

int MessageBoxView::Cols() const {
    int text = 0;
    for (const auto& line : lines_) text = std::max(text, WidthOf(line));
    int iconCols = icon_.empty() ? 0 : static_cast<int>(icon_.size()) + 2;
    int inner = 2 + iconCols + text + 2;
    int buttons = 4;
    for (const Button& b : buttons_) buttons += ButtonWidth(b) + 2;
    int caption = WidthOf(caption_) + 6;
    // The widest part decides, plus two columns for the sides of the frame. With the icon "[!]" (3
    // + 2 cells) and a text 20 wide, inner is 29; an OK button needs 14, so under a short caption
    // the box takes 31 columns.
    return std::max({inner, buttons, caption, 24}) + 2;
}

// Starts from paragraphs_ each time, so a box placed again on a wider screen gets its longer lines
// back. Breaks fall between characters, not words. An empty paragraph fits any width and stays as
// a blank row.
void MessageBoxView::Wrap(int maxWidth) {
    lines_.clear();
    maxWidth = std::max(maxWidth, 1);
    for (const auto& paragraph : paragraphs_) {
        if (WidthOf(paragraph) <= maxWidth) {
            lines_.push_back(paragraph);
            continue;
        }
        std::vector<TextChar> line;
        int width = 0;
        for (const TextChar& c : paragraph) {
            // The empty test lets a character wider than the limit stand alone on a line instead
            // of pushing an empty line first. At limit 5, three two-cell characters split into two
            // and one.
            if (width + c.width > maxWidth && !line.empty()) {
                lines_.push_back(std::move(line));
                line.clear();
                width = 0;
            }
            line.push_back(c);
            width += c.width;
        }
        lines_.push_back(std::move(line));
    }
}

std::optional<CellRect> MessageBoxView::Place(const std::optional<CellRect>& owner,
                                              const CellRect& screen) {
    int iconCols = icon_.empty() ? 0 : static_cast<int>(icon_.size()) + 2;
    // The text may use the screen less the frame, the margins and the icon.
    Wrap(std::min(screen.cols - 6 - iconCols, 76));
    // Measured after Wrap, since both read lines_.
    int rows = Rows(), cols = Cols();
    // The clamps below need a low bound no greater than the high one, which holds once the box is
    // known to fit.
    if (rows > screen.rows || cols > screen.cols) return std::nullopt;
    CellRect r = CentreIn(owner.value_or(screen), rows, cols);
    r.row = std::clamp(r.row, screen.row, screen.Bottom() - rows);
    r.col = std::clamp(r.col, screen.col, screen.Right() - cols);
    placed_ = r;
    return r;
}

std::vector<CellRect> MessageBoxView::ButtonCells(const CellRect& frame) const {
    // Starts at -2 to cancel the gap counted after the last button. Widths 11 and 12 make 25; in a
    // frame 40 wide the first button starts 7 cells in and the second 20.
    int buttonsWidth = -2;
    for (const Button& b : buttons_) buttonsWidth += ButtonWidth(b) + 2;
    int bcol = frame.col + (frame.cols - buttonsWidth) / 2;
    int brow = frame.Bottom() - 2;
    std::vector<CellRect> cells;
    for (const Button& b : buttons_) {
        int w = ButtonWidth(b);
        cells.push_back(CellRect{brow, bcol, 1, w});
        bcol += w + 2;
    }
    return cells;
}

std::string MessageBoxView::Hint() const {
    std::string hint;
    auto add = [&](const std::string& keys, const std::vector<TextChar>& what) {
        if (!hint.empty()) hint += "  ";
        hint += keys + " ";
        for (const TextChar& c : what) hint += c.utf8;
    };
    for (const Button& b : buttons_)
        if (b.letter != 0) {
            // The label without its "(Y)".
            std::vector<TextChar> name = b.label;
            // Cuts characters, not bytes: "はい(Y)" has five and becomes "はい".
            if (name.size() > 3 && name.back().utf8 == ")") name.resize(name.size() - 3);
            add(std::string(1, b.letter), name);
        }
    if (buttons_.size() > 1) add("←→/Tab", CharsOfUtf8("移動"));
    std::optional<int> esc = EscapeAnswer();
    if (buttons_.size() == 1) {
        add(esc ? "Enter/Esc" : "Enter", buttons_[0].label);
        return hint;
    }
    add("Enter", CharsOfUtf8("決定"));
    // A Yes/No box has no answer to Esc, so its hint ends with Enter.
    if (esc)
        for (const Button& b : buttons_)
            if (b.id == *esc) add("Esc", b.label);
    return hint;
}

CursorPos MessageBoxView::Paint(Canvas& canvas, const CellRect& frame) const {
    PaintWindowFrame(canvas, frame, caption_, false, true);
    int col = frame.col + 3;
    int row = frame.row + 2;
    if (!icon_.empty()) {
        canvas.PutUtf8(row, col, icon_, iconStyle_, frame.Right() - 1);
        col += static_cast<int>(icon_.size()) + 2;
    }
    for (const auto& line : lines_) canvas.Put(row++, col, line, Style::Face, frame.Right() - 2);
    std::vector<CellRect> cells = ButtonCells(frame);
    CursorPos cursor{cells[0].row, cells[0].col};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        int w = cells[i].cols, brow = cells[i].row, bcol = cells[i].col;
        bool focused = static_cast<int>(i) == focus_;
        Style face = focused ? Style::ButtonFocus : Style::Button;
        canvas.Fill(CellRect{brow, bcol, 1, w}, face);
        int lw = WidthOf(b.label);
        int tcol = bcol + (w - lw) / 2;
        int mark = -1;
        // Finds the letter to mark as a character index, which is 3 in "はい(Y)"; a later match
        // replaces an earlier one.
        if (b.letter != 0)
            for (std::size_t k = 0; k < b.label.size(); ++k)
                if (b.label[k].utf8.size() == 1 && b.label[k].utf8[0] == b.letter)
                    mark = static_cast<int>(k);
        canvas.Put(brow, tcol, b.label, face, bcol + w, mark);
        // The button is at least four cells wider than its centred label, so the brackets fall on
        // padding and cover no text.
        if (focused) {
            canvas.PutUtf8(brow, bcol, "[", face, bcol + w);
            canvas.PutUtf8(brow, bcol + w - 1, "]", face, bcol + w);
            cursor = CursorPos{brow, tcol};
        }
    }
    return cursor;
}

// Yes/No and Abort/Retry/Ignore boxes get no answer here, so Esc leaves them open.
std::optional<int> MessageBoxView::EscapeAnswer() const {
    for (const Button& b : buttons_)
        if (b.id == IDCANCEL) return IDCANCEL;
    if (buttons_.size() == 1 && buttons_[0].id == IDOK) return IDOK;
    return std::nullopt;
}

std::optional<int> MessageBoxView::Press(const KeyEvent& e) {
    int n = static_cast<int>(buttons_.size());
    // Tested ahead of the key branch, which turns away keys held with Ctrl.
    if (e.IsCtrlC() || e.Is(VK_ESCAPE)) return EscapeAnswer();
    if (e.kind == KeyEvent::Kind::Click) {
        if (!placed_) return std::nullopt;
        std::vector<CellRect> cells = ButtonCells(*placed_);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].Contains(e.row, e.col)) return buttons_[i].id;
        return std::nullopt;
    }
    if (e.kind == KeyEvent::Kind::Key && !e.key.ctrl) {
        int k = e.key.key;
        if (k == VK_RETURN || k == VK_SPACE) return buttons_[focus_].id;
        // Shift+Tab has to be caught here, as the next branch takes Tab with or without Shift.
        // Adding n keeps the remainder from going negative: from button 0 of 3, (0 + 3 - 1) % 3 is
        // 2.
        if (k == VK_LEFT || k == VK_UP || (k == VK_TAB && e.key.shift)) {
            focus_ = (focus_ + n - 1) % n;
            return std::nullopt;
        }
        if (k == VK_RIGHT || k == VK_DOWN || k == VK_TAB) {
            focus_ = (focus_ + 1) % n;
            return std::nullopt;
        }
        if (k >= 'A' && k <= 'Z')
            for (const Button& b : buttons_)
                if (b.letter == k) return b.id;
        return std::nullopt;
    }
    // A letter may also arrive as text, in either case: "y" is raised to 'Y' and answers Yes.
    if (e.kind == KeyEvent::Kind::Text && e.text.size() == 1) {
        char c = e.text[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        for (const Button& b : buttons_)
            if (b.letter != 0 && b.letter == c) return b.id;
    }
    return std::nullopt;
}

}  // namespace fsx::framework::tty
