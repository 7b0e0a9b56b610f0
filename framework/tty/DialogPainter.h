// Paints a dialog of the model (WindowModel.h) into a canvas, as its template lays it out.
//
// It only reads the model. The frame carries the caption (and "[X]" for a close box); labels
// show their mnemonic underlined; an edit shows its text scrolled around the caret, with the
// selection highlighted while it has the focus; a radio button reads "(*)" or "( )"; a push
// button is a face with its text centred; a group box is a frame with its caption; a progress
// bar is filled to its position. Disabled controls are dimmed, the focused control is
// highlighted and the cursor stands in it: at the caret of an edit, on the mark of a radio
// button, on the text of a push button. Every label of the template is shown whole (the layout
// makes room, FitTexts); a text that the program sets widens the window as far as the screen
// allows and is cut only beyond that.
//
// HitTest answers what a mouse click on a cell means, from the same layout as the painting.
#pragma once

#include <cstddef>
#include <map>
#include <optional>

#include "framework/WinTypes.h"
#include "framework/WindowModel.h"
#include "framework/tty/Canvas.h"

namespace fsx::framework::tty {

struct CursorPos {
    int row = 0, col = 0;
    bool operator==(const CursorPos&) const = default;
};

// Where each edit's view stood at the last paint, so that it scrolls as little as needed.
using EditScrollState = std::map<HWND, std::size_t>;

// A dialog laid out for an area: its frame (whole window) centred there, its controls' cells
// relative to the client area, and the least width that shows its labels whole.
struct PlacedDialog {
    CellRect frame;
    WindowLayout layout;
    int neededCols = 0;
};
PlacedDialog PlaceDialog(const DialogWindow& dialog, const CellRect& area);

// Paints the dialog as placed. active: the dialog has the keyboard; only then is its focus
// shown. Answers where the cursor belongs, if anywhere.
std::optional<CursorPos> PaintDialog(Canvas& canvas, const DialogWindow& dialog,
                                     const PlacedDialog& placed, bool active,
                                     EditScrollState& scroll);

// What a click on the cell (row, col) of the screen hits in a placed dialog: its close box, an
// enabled button, radio button or edit (with the caret's byte offset where the click was), or
// nothing.
struct DialogHit {
    enum class Kind { None, CloseBox, Button, Edit };
    Kind kind = Kind::None;
    const Control* control = nullptr;
    std::size_t caret = 0;  // Edit
};
DialogHit HitTest(const DialogWindow& dialog, const PlacedDialog& placed, int row, int col,
                  const EditScrollState& scroll);

// The keys that work in the dialog, for the hint line (UTF-8): the template's own hint, else
// what its controls offer.
std::string DialogHint(const DialogWindow& dialog);

// The frame of any window: border, face, caption (and "[X]" when closable).
void PaintWindowFrame(Canvas& canvas, const CellRect& frame, const std::vector<TextChar>& caption,
                      bool closable, bool active);

}  // namespace fsx::framework::tty
