// Paints a dialog of the model (WindowModel.h) into a canvas, as its template lays it out.
//
// It only reads the model. The frame carries the caption (and "[X]" for a close box); labels
// show their mnemonic underlined; an edit shows its text scrolled around the caret, with the
// selection highlighted while it has the focus; a radio button reads "(*)" or "( )"; a push
// button is a face with its text centred; a group box is a frame with its caption; a progress
// bar is filled to its position. Disabled controls are dimmed, the focused control is
// highlighted and the cursor stands in it: at the caret of an edit, on the mark of a radio
// button, on the text of a push button. Texts are clipped to their control's cells.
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

// The frame (whole window) of a dialog when it stands centred in area.
CellRect DialogFrame(const DialogWindow& dialog, const CellRect& area);

// Paints the dialog into frame (from DialogFrame). active: the dialog has the keyboard; only
// then is its focus shown. Answers where the cursor belongs, if anywhere.
std::optional<CursorPos> PaintDialog(Canvas& canvas, const DialogWindow& dialog,
                                     const CellRect& frame, bool active, EditScrollState& scroll);

// The frame of any window: border, face, caption (and "[X]" when closable).
void PaintWindowFrame(Canvas& canvas, const CellRect& frame, const std::vector<TextChar>& caption,
                      bool closable, bool active);

}  // namespace fsx::framework::tty
