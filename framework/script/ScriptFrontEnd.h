// The script front end: plays a person from a script (Script.h).
//
// It takes the next line whenever the program waits. A line that does not fit what waits is
// not taken: an OK-only box whose next line is not "answer ok" gets OK, a file dialog whose next
// line is neither "save" nor "nosave" is cancelled, any other box without "answer" is a script
// error and gets No. When the script runs out, a waiting dialog gets "close" (and is abandoned
// if it still waits), an OK-only box OK, a file dialog is cancelled, any other box is a script
// error. A line that cannot be parsed, that names a control the waiting window lacks, or that
// the model rejects is a script error: reported when reached, then skipped. Script errors go to
// the session (error event, standard error, exit status 2).
#pragma once

#include <cstddef>
#include <vector>

#include "framework/FrontEnd.h"
#include "framework/script/Script.h"

namespace fsx::framework {
class Session;
}

namespace fsx::framework::script {

// Registers "script" with RunApplication (ProgramMain.h): the script comes from --script FILE,
// or standard input ("-", or no --script), and the transcript goes to standard output unless
// --transcript names a file.
void RegisterScriptFrontEnd();

class ScriptFrontEnd final : public FrontEnd {
  public:
    ScriptFrontEnd(Session& session, std::vector<Line> lines);

    Input NextInput(const DialogWindow& waiting) override;
    void InputRejected(const DialogWindow& waiting, const std::string& reason) override;
    int AnswerMessageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override;

    bool Exhausted() const { return next_ >= lines_.size(); }

  private:
    void Error(const Line& line, const std::string& reason);
    void Error(const std::string& reason);
    const Line* Peek();

    Session& session_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    const Line* current_ = nullptr;  // the line whose input the model is carrying out
    HWND closedAtEnd_ = nullptr;     // the dialog that got "close" when the script ran out
};

}  // namespace fsx::framework::script
