// The file-save dialog in the terminal.
//
// It opens in the request's initial folder (else the current directory, else the list of
// drives and shares as they are mapped), lists the folders and the files that match the
// filter's first pattern (*.xml) in that folder, and has a file-name field with the initial
// name, Save and Cancel. Enter on a folder opens it, on "..\" (or Backspace in the list) goes
// up, above a root to the drives and shares; choosing a file takes its name. A name with a
// wildcard filters the list; a name that is a folder opens it; any other name is the answer,
// resolved as ResolveSaveDialogPath resolves it (relative to the folder shown, the default
// extension added, the folder must exist). OFN_OVERWRITEPROMPT asks before an existing file is
// taken. Esc and Ctrl+C cancel. Names on disk that code page 932 cannot hold are not listed,
// nor are hidden (dot) files. With the mouse: a click on an entry selects it, a double click
// opens it as Enter does; a click puts the focus into the name field or presses a button; the
// close box cancels.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/FrontEnd.h"
#include "framework/tty/Canvas.h"
#include "framework/tty/DialogPainter.h"
#include "framework/tty/Keys.h"
#include "framework/tty/LineEditor.h"
#include "framework/tty/MessageBoxView.h"

namespace fsx::framework::tty {

// "*.xml" in "Xml Files (*.xml)|*.xml||" matched as Windows does: without regard to case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

class SaveDialogView {
  public:
    explicit SaveDialogView(const FileDialogRequest& request);

    struct Entry {
        enum class Kind { Up, Folder, File, Root };
        Kind kind;
        std::string name;     // code page 932: the name in its folder, or the root ("C:\")
        std::string display;  // UTF-8
    };

    // The folder shown (Windows form, ending with a backslash), empty for the drives and shares.
    const std::string& Folder() const { return folder_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Selected() const { return selected_; }
    const std::string& FileName() const { return name_.Text(); }
    const std::string& Message() const { return message_; }

    enum class Part { Name, Save, Cancel, List };
    Part Focus() const { return focus_; }

    std::optional<CellRect> Place(const CellRect& screen) const;
    CursorPos Paint(Canvas& canvas, const CellRect& frame);

    struct Outcome {
        bool done = false;
        std::optional<std::string> path;  // the chosen path; nothing when cancelled
    };
    // A key, or a click on the frame of the last Paint.
    Outcome Press(const KeyEvent& event);
    // The keys of the dialog for the hint line (UTF-8).
    std::string Hint() const;

  private:
    void Open(const std::string& folder);
    void OpenRoots();
    void GoUp();
    void Activate(const Entry& entry, Outcome& outcome);
    void Accept(Outcome& outcome);
    void Select(std::size_t index);
    void Fail(std::string message) { message_ = std::move(message); }
    Outcome Click(const KeyEvent& click);

    // The steps of Press: the overwrite prompt takes every key while it is open; then the
    // dialog's own keys (Tab, Alt+letter, F12: true when taken), then the focused part's.
    void AnswerPrompt(const KeyEvent& e, Outcome& outcome);
    bool PressDialogKey(const KeyEvent& e, Outcome& outcome);
    void PressInName(const KeyEvent& e, Outcome& outcome);
    void PressOnButton(const KeyEvent& e, Outcome& outcome);
    void PressInList(const KeyEvent& e, Outcome& outcome);

    // The steps of Paint, top to bottom. Each paints from row between the columns left and
    // right, moves row past what it painted, and puts the cursor where its focused part
    // wants it; the parts a click may hit are remembered.
    struct PaintArea {
        int left, right;
        int row;
        CursorPos cursor;
    };
    void PaintFolderLine(Canvas& canvas, PaintArea& area) const;
    void PaintList(Canvas& canvas, const CellRect& frame, PaintArea& area);
    void PaintNameField(Canvas& canvas, PaintArea& area);
    void PaintTypeAndMessage(Canvas& canvas, PaintArea& area) const;
    void PaintButtons(Canvas& canvas, PaintArea& area);

    FileDialogRequest request_;
    std::string folder_;
    std::string pattern_;
    std::string filterName_;  // UTF-8
    std::vector<Entry> entries_;
    std::size_t selected_ = 0, top_ = 0;
    LineEditor name_;
    std::size_t nameScroll_ = 0;
    Part focus_ = Part::Name;
    std::string message_;  // UTF-8
    std::unique_ptr<MessageBoxView> prompt_;
    std::string promptPath_;
    // Where the parts stood at the last Paint, for clicks.
    CellRect frame_, list_, nameField_, saveButton_, cancelButton_;
};

}  // namespace fsx::framework::tty
