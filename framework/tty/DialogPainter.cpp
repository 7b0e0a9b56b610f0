/*
 * Places dialogs on the cell grid, paints their frames and controls, and finds what a click lands
 * on. PlaceDialog fits the layout to the current texts and centres it; PaintDialog and HitTest
 * both work from that result and clip controls through ScreenCells, so clicks agree with the
 * picture. PaintEdit stores the first character shown of an edit in the EditScrollState, and
 * HitTest reads it back to turn a column into a text offset, so both must be given the same state.
 * FitsOf measures texts by the same rules as the paint functions use, and the two have to change
 * together.
 */
#include "framework/tty/DialogPainter.h"

#include <algorithm>
#include <string>

#include "framework/WindowStyles.h"
#include "framework/cp932/Cp932.h"
#include "framework/tty/DialogLayout.h"
#include "framework/tty/EditScroll.h"

namespace fsx::framework::tty {

namespace {

bool HasBorder(const Control& c) {
    return (c.Style() & WS_BORDER) != 0 ||
           (c.ExStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0;
}

// The row of a one-line text in r: vertically centred when the style asks, else the top.
int TextRow(const CellRect& r, bool centred) { return centred ? r.row + (r.rows - 1) / 2 : r.row; }

int AlignedCol(const CellRect& r, int width, Align align) {
    // A text as wide as its box or wider starts at the left whatever the alignment, so its end is
    // cut and not its beginning. Centring rounds down: width 4 in 9 columns leaves 2 cells before
    // it and 3 after.
    if (width >= r.cols || align == Align::Left) return r.col;
    return align == Align::Right ? r.Right() - width : r.col + (r.cols - width) / 2;
}

// The field of an edit in r (inside its brackets when it has a border).
CellRect EditField(const Control& c, const CellRect& r) {
    // The brackets take a cell each and the text needs at least one, so an edit narrower than 3
    // cells goes without. A bordered edit of 10 cells at column 5 has its field in columns 6 to
    // 13. PaintEdit and HitTest repeat this condition and must keep it the same.
    bool border = HasBorder(c) && r.cols >= 3;
    return CellRect{TextRow(r, true), border ? r.col + 1 : r.col, 1, border ? r.cols - 2 : r.cols};
}

Align EditAlign(const Control& c) {
    // The alignment is a two-bit value, not separate flags, so it is masked and compared whole;
    // anything but right or centre counts as left.
    DWORD alignBits = c.Style() & 0x3;
    return alignBits == ES_RIGHT    ? Align::Right
           : alignBits == ES_CENTER ? Align::Centre
                                    : Align::Left;
}

void PaintStatic(Canvas& canvas, const Control& c, const CellRect& r) {
    Style style = c.Enabled() ? Style::Face : Style::Disabled;
    bool prefix = (c.Style() & SS_NOPREFIX) == 0;
    DWORD alignBits = c.Style() & 0x3;
    Align align = alignBits == SS_RIGHT    ? Align::Right
                  : alignBits == SS_CENTER ? Align::Centre
                                           : Align::Left;
    // One row per line of the text, as far as the control reaches.
    const std::string& text = c.Text();
    std::size_t start = 0;
    // Only a text without a line break is centred vertically; several lines start at the top so
    // that as many as possible fit. FitsOf makes the same choice.
    int row = TextRow(r, (c.Style() & SS_CENTERIMAGE) != 0 && text.find('\n') == std::string::npos);
    while (start <= text.size() && row < r.Bottom()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The local shared_ptr keeps the label alive for as long as the reference below is used.
        std::shared_ptr<const Label> remembered = RememberedLabel(line, prefix);
        const Label& label = *remembered;
        int width = std::min(WidthOf(label.chars), r.cols);
        canvas.Put(row, AlignedCol(r, width, align), label.chars, style, r.Right(), label.mnemonic);
        start = end + 1;
        ++row;
    }
}

// Paints one row and answers a cursor position only when focused. ScrollEdit picks the part to
// show from the caret and from where the view stood at the last paint, so the text need not jump
// on each repaint.
std::optional<CursorPos> PaintEdit(Canvas& canvas, const Control& c, const CellRect& r,
                                   bool focused, EditScrollState& scroll) {
    bool border = HasBorder(c) && r.cols >= 3;
    CellRect field = EditField(c, r);
    int row = field.row;
    Style face = !c.Enabled() ? Style::Disabled : focused ? Style::FieldFocus : Style::Field;
    if (border) {
        // The brackets keep the window's face style, so focus colours the field alone.
        std::vector<TextChar> open{TextChar{0, "[", 1}}, close{TextChar{0, "]", 1}};
        canvas.Put(row, r.col, open, c.Enabled() ? Style::Face : Style::Disabled, r.Right());
        canvas.Put(row, r.Right() - 1, close, c.Enabled() ? Style::Face : Style::Disabled,
                   r.Right());
    }
    // The whole field is coloured before the text goes in, since the text may cover only part of
    // it.
    canvas.Fill(field, face);
    std::shared_ptr<const std::vector<TextChar>> remembered = RememberedChars(c.Text());
    const std::vector<TextChar>& chars = *remembered;
    Align align = EditAlign(c);
    std::size_t caret = CharIndexOf(chars, c.Caret());
    // A handle seen for the first time gets an entry that starts at 0. The reference lets the new
    // first character be stored for the next paint and for HitTest.
    std::size_t& first = scroll[c.Handle()];
    EditView view = ScrollEdit(chars, caret, field.cols, first, align, border);
    first = view.first;
    std::vector<TextChar> shown(
        chars.begin() + static_cast<std::ptrdiff_t>(view.first),
        chars.begin() + static_cast<std::ptrdiff_t>(view.first + view.count));
    canvas.Put(row, field.col + view.offset, shown, face, field.Right());
    if (!focused) return std::nullopt;
    // The selection, over the characters shown.
    std::size_t selFirst = CharIndexOf(chars, c.SelectionStart()),
                selLast = CharIndexOf(chars, c.SelectionEnd());
    // Walks the shown characters again by their widths, because a character index is not a column:
    // after a wide character the two differ by one more. The range is half open, so an empty
    // selection restyles nothing, and the width passed to Restyle covers both halves of a wide
    // character.
    int col = field.col + view.offset;
    for (std::size_t i = view.first; i < view.first + view.count; ++i) {
        if (i >= selFirst && i < selLast)
            canvas.Restyle(CellRect{row, col, 1, chars[i].width}, Style::Selection);
        col += chars[i].width;
    }
    // A caret behind the last character can stand one past the field, which is the closing
    // bracket's cell when there is a border; the min keeps it within the control.
    return CursorPos{row, std::min(field.col + view.caretCol, r.Right() - 1)};
}

// outside: the cells just left and right of the button are free for its focus brackets.
std::optional<CursorPos> PaintPushButton(Canvas& canvas, const Control& c, const CellRect& r,
                                         bool focused, bool outside) {
    int row = TextRow(r, true);
    Style face = !c.Enabled() ? Style::Disabled : focused ? Style::ButtonFocus : Style::Button;
    canvas.Fill(CellRect{row, r.col, 1, r.cols}, face);
    std::shared_ptr<const Label> remembered = RememberedLabel(c.Text());
    const Label& label = *remembered;
    int width = WidthOf(label.chars);
    // The label does not shift when focus comes or goes. In a 10-cell button at column 0 a 4-cell
    // label starts at column 3 without focus; with it the brackets stand at 2 and 7, and the label
    // still starts at 3.
    if (focused && width + 2 <= r.cols) {
        // The focused button is marked by its brackets as well as by its colour.
        int col = AlignedCol(r, width + 2, Align::Centre);
        std::vector<TextChar> open{TextChar{0, "[", 1}}, close{TextChar{0, "]", 1}};
        canvas.Put(row, col, open, face, r.Right());
        canvas.Put(row, col + 1, label.chars, face, r.Right(), label.mnemonic);
        canvas.Put(row, col + 1 + width, close, face, r.Right());
        return CursorPos{row, col + 1};
    }
    // The width is capped at the button's, so a label too wide starts at the left edge and Put
    // cuts its end.
    int col = AlignedCol(r, std::min(width, r.cols), Align::Centre);
    canvas.Put(row, col, label.chars, face, r.Right(), label.mnemonic);
    if (!focused) return std::nullopt;
    if (outside) {
        // No room inside: the brackets stand beside the button.
        canvas.PutUtf8(row, r.col - 1, "[", face, r.col);
        // These two cells lie outside the button, so nothing here clears them when focus leaves;
        // the fill of the whole frame at the start of PaintDialog does.
        canvas.PutUtf8(row, r.Right(), "]", face, r.Right() + 1);
    }
    return CursorPos{row, col};
}

std::optional<CursorPos> PaintRadio(Canvas& canvas, const Control& c, const CellRect& r,
                                    bool focused) {
    int row = TextRow(r, true);
    Style style = c.Enabled() ? Style::Face : Style::Disabled;
    std::vector<TextChar> mark = CharsOfUtf8(c.Checked() ? "(*)" : "( )");
    // Each Put answers the column where the next piece begins, and the shared limit stops later
    // pieces when the control is narrow. Mark and space take the 4 cells that FitsOf adds to the
    // label's width.
    int col = canvas.Put(row, r.col, mark, style, r.Right());
    col = canvas.Put(row, col, CharsOfUtf8(" "), style, r.Right());
    std::shared_ptr<const Label> remembered = RememberedLabel(c.Text());
    const Label& label = *remembered;
    int end = canvas.Put(row, col, label.chars, focused ? Style::ButtonFocus : style, r.Right(),
                         label.mnemonic);
    (void)end;
    if (!focused) return std::nullopt;
    // The cursor stands on the middle of the mark, where the star appears, and not on the label.
    return CursorPos{row, r.col + 1};
}

void PaintGroupBox(Canvas& canvas, const Control& c, const CellRect& r) {
    Style style = c.Enabled() ? Style::Face : Style::Disabled;
    // Just the border cells are drawn and the inside is not filled, so controls painted before the
    // group box stay visible within it.
    if (r.rows >= 2 && r.cols >= 2) canvas.Frame(r, Style::Face);
    std::shared_ptr<const Label> remembered = RememberedLabel(c.Text());
    const Label& label = *remembered;
    if (label.chars.empty()) return;
    // The caption overwrites the top border from the third cell on and stops before the last two,
    // which is why FitsOf asks for 4 cells more than the label.
    int limit = r.Right() - 2;
    int col = canvas.Put(r.row, r.col + 2, label.chars, style, limit, label.mnemonic);
    (void)col;
}

void PaintProgress(Canvas& canvas, const Control& c, const CellRect& r) {
    // Worked out in long long, since the difference of two ints and the product with the columns
    // can both exceed an int. A range of 0 to 200 at position 50 fills 50 * 20 / 200 = 5 of 20
    // columns. An empty or reversed range fills none, and the clamp holds positions outside the
    // range.
    long long span = static_cast<long long>(c.RangeHigh()) - c.RangeLow();
    long long done = static_cast<long long>(c.Position()) - c.RangeLow();
    int filled = span <= 0 ? 0
                           : static_cast<int>(std::clamp(done * r.cols / span, 0LL,
                                                         static_cast<long long>(r.cols)));
    for (int row = r.row; row < r.Bottom(); ++row) {
        for (int col = r.col; col < r.col + filled; ++col)
            canvas.PutLine(row, col, LineKind::Block, Style::BarFill);
        canvas.Fill(CellRect{row, r.col + filled, 1, r.cols - filled}, Style::BarEmpty);
    }
}

// True when the cells left and right of control i are inside the client area and belong to no
// other visible control (a group box only by its frame).
bool FreeBeside(const DialogWindow& dialog, const WindowLayout& layout, std::size_t i,
                const CellRect& client) {
    const CellRect& r = layout.controls[i];
    // Everything here is relative to the client area, so a left of -1 or a right equal to
    // client.cols would be the window's frame. The row is the one the button's label stands on.
    int row = TextRow(r, true), left = r.col - 1, right = r.Right();
    if (left < 0 || right >= client.cols) return false;
    const auto& controls = dialog.Controls();
    for (std::size_t k = 0; k < controls.size() && k < layout.controls.size(); ++k) {
        if (k == i || !controls[k]->Visible()) continue;
        const CellRect& o = layout.controls[k];
        for (int col : {left, right}) {
            if (!o.Contains(row, col)) continue;
            bool onFrame =
                row == o.row || row == o.Bottom() - 1 || col == o.col || col == o.Right() - 1;
            if (controls[k]->Kind() != ControlKind::GroupBox || onFrame) return false;
        }
    }
    return true;
}

// What the text of each control asks of the layout.
std::vector<TextFit> FitsOf(const DialogWindow& dialog, const WindowLayout& layout) {
    const auto& controls = dialog.Controls();
    const auto& templates = dialog.Template().controls;
    std::vector<TextFit> fits(layout.controls.size());
    for (std::size_t i = 0; i < controls.size() && i < fits.size(); ++i) {
        const Control& c = *controls[i];
        const CellRect& r = layout.controls[i];
        TextFit& f = fits[i];
        // Set before the early continue, because a control without text still takes cells from its
        // neighbours. The text's rows stay 0 then, which makes Fit skip it.
        f.occupies = c.Visible();
        f.frameOnly = c.Kind() == ControlKind::GroupBox;
        if (!c.Visible() || c.Text().empty()) continue;
        // A text still equal to the template's is a label the window must show whole, even beyond
        // the screen's width. One that the program has changed may widen the window no further
        // than the screen.
        f.forced = i < templates.size() && c.Text() == templates[i].text;
        switch (c.Kind()) {
            case ControlKind::Static: {
                bool prefix = (c.Style() & SS_NOPREFIX) == 0;
                const std::string& text = c.Text();
                int lines = 0, widest = 0;
                // Lines are counted as PaintStatic walks them: "ab\n" has two, the second empty,
                // because start may equal the size once.
                for (std::size_t start = 0; start <= text.size(); ++lines) {
                    std::size_t end = text.find('\n', start);
                    if (end == std::string::npos) end = text.size();
                    std::string line = text.substr(start, end - start);
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    widest = std::max(widest, WidthOf(RememberedLabel(line, prefix)->chars));
                    start = end + 1;
                }
                bool centred = (c.Style() & SS_CENTERIMAGE) != 0 && lines == 1;
                f.row = TextRow(r, centred);
                // Rows below the control's bottom are not painted, so they need no free cells.
                f.rows = std::min(lines, r.Bottom() - f.row);
                f.cells = widest;
                f.runOn = true;
                break;
            }
            case ControlKind::AutoRadioButton:
                f.row = TextRow(r, true);
                f.rows = 1;
                f.cells = 4 + WidthOf(RememberedLabel(c.Text())->chars);
                f.runOn = true;
                break;
            case ControlKind::GroupBox:
                // The caption stands between two cells of frame on either side; the box widens
                // as a whole, so all of its rows must be free.
                f.row = r.row;
                f.rows = r.rows;
                f.cells = 4 + WidthOf(RememberedLabel(c.Text())->chars);
                f.runOn = true;
                break;
            case ControlKind::PushButton:
                f.row = TextRow(r, true);
                f.rows = 1;
                // No cells are asked for the focus brackets: a button too tight for them gets them
                // beside it if those cells are free. It may not run on, so a longer label adds
                // columns to the window.
                f.cells = WidthOf(RememberedLabel(c.Text())->chars);
                break;
            // An edit scrolls its text and a bar shows none, so neither asks for room.
            case ControlKind::Edit:
            case ControlKind::ProgressBar:
                break;
        }
    }
    return fits;
}

// The cells of control i on the screen, clipped to the client area.
CellRect ScreenCells(const PlacedDialog& placed, std::size_t i) {
    // The frame takes one cell on each side, so the client area starts one cell in and is two
    // smaller each way.
    CellRect client{placed.frame.row + 1, placed.frame.col + 1, placed.frame.rows - 2,
                    placed.frame.cols - 2};
    CellRect r = placed.layout.controls[i];
    r.row += client.row;
    r.col += client.col;
    int right = std::min(r.Right(), client.Right()), bottom = std::min(r.Bottom(), client.Bottom());
    // A control wholly past the client area ends with size 0: PaintDialog skips it, and no click
    // can be inside it.
    r.cols = std::max(0, right - r.col);
    r.rows = std::max(0, bottom - r.row);
    return r;
}

}  // namespace

PlacedDialog PlaceDialog(const DialogWindow& dialog, const CellRect& area) {
    PlacedDialog placed;
    placed.layout = LayOutDialog(dialog.Template());
    // The texts are measured against the raw layout, which works because fitting moves columns and
    // leaves rows alone. Centring comes last, since the width may have grown. neededCols can
    // exceed area.cols, which tells the caller that some label does not fit.
    placed.neededCols = FitTexts(placed.layout, FitsOf(dialog, placed.layout), area.cols);
    placed.frame = CentreIn(area, placed.layout.rows, placed.layout.cols);
    return placed;
}

void PaintWindowFrame(Canvas& canvas, const CellRect& frame, const std::vector<TextChar>& caption,
                      bool closable, bool active) {
    canvas.Fill(frame, Style::Face);
    canvas.Frame(frame, Style::Frame);
    // The limit is exclusive. In a closable frame of 40 cells at column 0 the box takes columns 36
    // to 38 and the corner 39; the caption stops at 34, so a piece of frame line remains at 35.
    int limit = frame.Right() - (closable ? 5 : 2);
    if (closable && frame.cols >= 6)
        canvas.PutUtf8(frame.row, frame.Right() - 4, "[X]", Style::Frame, frame.Right() - 1);
    // Without room for the leading blank and at least one more cell, the frame line is left whole.
    if (caption.empty() || limit <= frame.col + 3) return;
    Style title = active ? Style::Title : Style::Frame;
    std::vector<TextChar> shown;
    shown.push_back(TextChar{0, " ", 1});
    shown.insert(shown.end(), caption.begin(), caption.end());
    shown.push_back(TextChar{0, " ", 1});
    canvas.Put(frame.row, frame.col + 2, shown, title, limit);
}

std::optional<CursorPos> PaintDialog(Canvas& canvas, const DialogWindow& dialog,
                                     const PlacedDialog& placed, bool active,
                                     EditScrollState& scroll) {
    const CellRect& frame = placed.frame;
    const WindowLayout& layout = placed.layout;
    PaintWindowFrame(canvas, frame, *RememberedChars(dialog.Title()), dialog.HasCloseBox(), active);
    CellRect client{frame.row + 1, frame.col + 1, frame.rows - 2, frame.cols - 2};
    std::optional<CursorPos> cursor;
    const auto& controls = dialog.Controls();
    for (std::size_t i = 0; i < controls.size() && i < layout.controls.size(); ++i) {
        const Control& c = *controls[i];
        if (!c.Visible()) continue;
        // Nothing of a control stands outside the client area.
        CellRect r = ScreenCells(placed, i);
        if (r.rows <= 0 || r.cols <= 0) continue;
        // An inactive window shows no focus, so its controls are painted plain and it answers no
        // cursor.
        bool focused = active && dialog.Focus() == &c;
        std::optional<CursorPos> at;
        switch (c.Kind()) {
            case ControlKind::Static:
                PaintStatic(canvas, c, r);
                break;
            case ControlKind::Edit:
                at = PaintEdit(canvas, c, r, focused, scroll);
                break;
            case ControlKind::PushButton:
                at = PaintPushButton(canvas, c, r, focused,
                                     focused && FreeBeside(dialog, layout, i, client));
                break;
            case ControlKind::AutoRadioButton:
                at = PaintRadio(canvas, c, r, focused);
                break;
            case ControlKind::GroupBox:
                PaintGroupBox(canvas, c, r);
                break;
            case ControlKind::ProgressBar:
                PaintProgress(canvas, c, r);
                break;
        }
        // The paint functions answer a position for the focused control alone, so at most one
        // control sets the cursor.
        if (at) cursor = at;
    }
    return cursor;
}

DialogHit HitTest(const DialogWindow& dialog, const PlacedDialog& placed, int row, int col,
                  const EditScrollState& scroll) {
    DialogHit hit;
    const CellRect& frame = placed.frame;
    if (!frame.Contains(row, col)) return hit;
    // The width test and the columns repeat those of PaintWindowFrame, so the box can be hit
    // exactly where it is drawn.
    if (dialog.HasCloseBox() && frame.cols >= 6 && row == frame.row && col >= frame.Right() - 4 &&
        col < frame.Right() - 1) {
        hit.kind = DialogHit::Kind::CloseBox;
        return hit;
    }
    const auto& controls = dialog.Controls();
    for (std::size_t i = 0; i < controls.size() && i < placed.layout.controls.size(); ++i) {
        const Control& c = *controls[i];
        // Hidden and disabled controls are passed over, so a click on one can still reach another
        // control at the same cell.
        if (!c.Visible() || !c.Enabled()) continue;
        CellRect r = ScreenCells(placed, i);
        if (!r.Contains(row, col)) continue;
        switch (c.Kind()) {
            case ControlKind::PushButton:
            case ControlKind::AutoRadioButton:
                hit.kind = DialogHit::Kind::Button;
                hit.control = &c;
                return hit;
            case ControlKind::Edit: {
                hit.kind = DialogHit::Kind::Edit;
                hit.control = &c;
                // The character under the click, in the view of the last paint.
                CellRect field = EditField(c, r);
                std::shared_ptr<const std::vector<TextChar>> chars = RememberedChars(c.Text());
                // Looked up with find because the state is const here; an edit not painted yet
                // counts from its first character.
                auto it = scroll.find(c.Handle());
                std::size_t first = it == scroll.end() ? 0 : it->second;
                // Given the same inputs as in PaintEdit, so that the view is the one on the
                // screen. The result is not stored: a click by itself does not scroll.
                EditView view = ScrollEdit(*chars, CharIndexOf(*chars, c.Caret()), field.cols,
                                           first, EditAlign(c), HasBorder(c) && r.cols >= 3);
                int at = field.col + view.offset;
                std::size_t index = view.first;
                // Stops at the character whose cells reach past col. With widths 1, 2, 1 from
                // column 6, a click at 8 stops at the second character, which starts at 7; as 8 is
                // its right half, the caret goes before the third.
                while (index < view.first + view.count && at + (*chars)[index].width <= col) {
                    at += (*chars)[index].width;
                    ++index;
                }
                // A click on the right half of a character puts the caret after it.
                if (index < view.first + view.count && (*chars)[index].width == 2 && col > at)
                    ++index;
                // The caret is an offset into the text, not a character index. A click behind the
                // last character of the text gives the text's size.
                hit.caret = index < chars->size() ? (*chars)[index].offset : c.Text().size();
                return hit;
            }
            // Labels, group boxes and bars take no clicks; the search goes on, so a button inside
            // a group box is found whatever their order.
            default:
                break;
        }
    }
    return hit;
}

std::string DialogHint(const DialogWindow& dialog) {
    // A hint given by the template replaces the whole built one.
    if (!dialog.Template().keyHint.empty()) return cp932::ToUtf8Lossy(dialog.Template().keyHint);
    std::string hint;
    auto add = [&](const std::string& part) {
        if (!hint.empty()) hint += "  ";
        hint += part;
    };
    int tabStops = 0;
    bool radios = false;
    for (const auto& c : dialog.Controls()) {
        if (!c->Visible()) continue;
        tabStops += c->IsTabStop() && c->CanTakeFocus() ? 1 : 0;
        radios = radios || c->Kind() == ControlKind::AutoRadioButton;
    }
    // With a single stop Tab has nowhere to go, so it is not mentioned.
    if (tabStops > 1) add("Tab/Shift+Tab 移動");
    if (radios) add("←→ 選択");
    // Buttons that name their key, as "実行(F12)" does.
    for (const auto& c : dialog.Controls()) {
        if (c->Kind() != ControlKind::PushButton || !c->Visible()) continue;
        std::string text = cp932::ToUtf8Lossy(c->Text());
        // The last parenthesis counts, and it must close at the very end with some text before it.
        // "実行(F12)" gives the key "F12" and is shown as "F12 実行".
        std::size_t open = text.rfind('(');
        if (open == std::string::npos || text.back() != ')' || open == 0) continue;
        std::string key = text.substr(open + 1, text.size() - open - 2);
        // Leaves out mnemonics such as "(&Y)" and single characters, which are not taken as key
        // names.
        if (key.size() < 2 || key[0] == '&') continue;
        add(key + " " + text.substr(0, open));
    }
    return hint;
}

}  // namespace fsx::framework::tty
