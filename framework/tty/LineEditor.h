// The file name field of the terminal's file-save dialog: one line of code page 932 text with
// a caret and a selection, edited as an edit control is (the dialogs of the program have their
// edits in the model; the file dialog is the system's own and keeps its field here).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/FrontEnd.h"

namespace fsx::framework::tty {

class LineEditor {
  public:
    explicit LineEditor(std::size_t limit) : limit_(limit) {}

    const std::string& Text() const { return text_; }
    // Replaces the whole text, all of it selected (as a field that gets the focus by keyboard).
    void SetText(std::string text);
    std::size_t Caret() const { return caret_; }
    std::size_t SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    std::size_t SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }

    // Typed text replaces the selection, as far as the limit (bytes) allows.
    void Insert(std::string_view cp932);
    // Backspace, Delete, Left, Right, Home, End (Shift extends the selection); false for a key
    // that is not an editing key.
    bool Key(const KeyStroke& key);

  private:
    void ReplaceSelection(std::string_view cp932);

    std::size_t limit_;
    std::string text_;
    std::size_t anchor_ = 0, caret_ = 0;
};

}  // namespace fsx::framework::tty
