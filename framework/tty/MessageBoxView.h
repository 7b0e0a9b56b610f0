// A message box in the terminal: its layout, its painting and its keys.
//
// The box holds the caption in its frame, the icon as a marked glyph ("[!]" warning, "[?]"
// question, "[i]" information, "[x]" error), the text with its line breaks (lines too long for
// the screen are wrapped) and the buttons of its type, the first of them the default unless the
// type names another. Arrows and Tab move between the buttons, Enter and Space press the one
// that has the focus, a button's letter presses it (Y, N ...), and Esc (or Ctrl+C) answers as
// Esc does on Windows: Cancel when the box has it, OK for an OK-only box, nothing otherwise. A
// click on a button presses it. The warning and stop icons are red, the information and
// question icons blue. Hint names the keys for the hint line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/FrontEnd.h"
#include "framework/tty/Canvas.h"
#include "framework/tty/DialogPainter.h"
#include "framework/tty/Keys.h"

namespace fsx::framework::tty {

class MessageBoxView {
  public:
    explicit MessageBoxView(const MessageBoxRequest& request);

    // The box's frame centred over the owner's frame (or the screen), kept on the screen; the
    // text is wrapped to the screen's width. Nothing when the screen is too small for it.
    std::optional<CellRect> Place(const std::optional<CellRect>& owner, const CellRect& screen);
    // Paints the box into the frame given by Place; answers the cursor (on the focused button).
    CursorPos Paint(Canvas& canvas, const CellRect& frame) const;

    // A key pressed in the box, or a click (on the frame that Place gave last): the answer when
    // it closes the box.
    std::optional<int> Press(const KeyEvent& event);
    // The keys of the box for the hint line (UTF-8): its buttons' letters, Enter, Esc.
    std::string Hint() const;
    // What Esc answers, if anything.
    std::optional<int> EscapeAnswer() const;

    struct Button {
        int id;
        std::vector<TextChar> label;
        char letter;  // 0 when the button has no letter
    };
    const std::vector<Button>& Buttons() const { return buttons_; }
    int FocusedButton() const { return focus_; }

    // The size the box needs for the screen width.
    int Rows() const { return static_cast<int>(lines_.size()) + 5; }
    int Cols() const;

  private:
    void Wrap(int maxWidth);
    int ButtonWidth(const Button& b) const;
    // The cells of each button in frame.
    std::vector<CellRect> ButtonCells(const CellRect& frame) const;

    UINT type_;
    std::vector<TextChar> caption_;
    std::vector<std::vector<TextChar>> paragraphs_;  // the text's lines as given
    std::vector<std::vector<TextChar>> lines_;       // as shown
    std::string icon_;
    Style iconStyle_ = Style::Icon;
    std::vector<Button> buttons_;
    int focus_ = 0;
    std::optional<CellRect> placed_;  // the frame of the last Place
};

}  // namespace fsx::framework::tty
