/*
 * Edits one line of code page 932 text under a byte limit. The selection spans anchor_ and caret_,
 * both byte offsets, and is empty when they are equal. Insertions and deletions both go through
 * ReplaceSelection, while the movement keys change only the two offsets.
 */
#include "framework/tty/LineEditor.h"

#include "framework/KeyState.h"
#include "framework/cp932/Cp932.h"
#include "framework/cp932/Cp932Steps.h"

namespace fsx::framework::tty {

// Leaves the whole text selected, so the next insertion replaces it.
void LineEditor::SetText(std::string text) {
    text_ = cp932::CutAtBoundary(text, limit_);
    anchor_ = 0;
    caret_ = text_.size();
}

void LineEditor::ReplaceSelection(std::string_view cp932) {
    std::size_t start = SelectionStart(), end = SelectionEnd();
    // The selected bytes free their room first: with limit 10, 8 bytes and 3 selected, 5 may come
    // in. Two-byte characters then fill only 4, since the cut never splits one.
    std::size_t kept = text_.size() - (end - start);
    std::string insert = cp932::CutAtBoundary(cp932, limit_ > kept ? limit_ - kept : 0);
    text_.replace(start, end - start, insert);
    anchor_ = caret_ = start + insert.size();
}

void LineEditor::Insert(std::string_view cp932) { ReplaceSelection(cp932); }

bool LineEditor::Key(const KeyStroke& key) {
    if (key.ctrl || key.alt) return false;
    bool collapse = !key.shift;
    std::size_t target = caret_;
    switch (key.key) {
        case VK_BACK:
            // With nothing selected, one character is selected first and then removed.
            if (SelectionStart() == SelectionEnd())
                anchor_ = cp932::PreviousBoundary(text_, caret_);
            ReplaceSelection("");
            return true;
        case VK_DELETE:
            if (SelectionStart() == SelectionEnd()) anchor_ = cp932::NextBoundary(text_, caret_);
            ReplaceSelection("");
            return true;
        case VK_LEFT:
            // Without Shift, a selection collapses to its near edge instead of moving a character:
            // anchor 2 and caret 6 give 2 here, 6 for Right.
            target = collapse && anchor_ != caret_ ? SelectionStart()
                                                   : cp932::PreviousBoundary(text_, caret_);
            break;
        case VK_RIGHT:
            target =
                collapse && anchor_ != caret_ ? SelectionEnd() : cp932::NextBoundary(text_, caret_);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = text_.size();
            break;
        default:
            return false;
    }
    caret_ = target;
    // With Shift the anchor stays, which extends the selection.
    if (collapse) anchor_ = caret_;
    return true;
}

}  // namespace fsx::framework::tty
