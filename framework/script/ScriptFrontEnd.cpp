/*
 * Plays a parsed script as if it were the user. Windows, message boxes and file dialogs each ask
 * for their next input, and all three draw from one list through the shared position next_. Peek
 * shows the next line without taking it, so a box can leave a line that does not belong to it for
 * whoever asks next. Mistakes in the script are reported to the session with their line number,
 * and the run goes on with the next line or a fallback. RegisterScriptFrontEnd reads and parses
 * the whole script before the front end is created.
 */
#include "framework/script/ScriptFrontEnd.h"

#include <iostream>
#include <iterator>

#include "framework/Diagnostics.h"
#include "framework/ProgramMain.h"
#include "framework/ScriptFile.h"
#include "framework/Session.h"
#include "framework/WindowModel.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework::script {

namespace {

std::string WindowName(const DialogWindow& w) { return "window " + std::to_string(w.TemplateId()); }

const char* ActionName(Action::Kind kind) {
    switch (kind) {
        case Action::Kind::Set:
            return "set";
        case Action::Kind::Type:
            return "type";
        case Action::Kind::Click:
            return "click";
        case Action::Kind::Focus:
            return "focus";
        case Action::Kind::Key:
            return "key";
        case Action::Kind::Close:
            return "close";
        case Action::Kind::Answer:
            return "answer";
        case Action::Kind::Save:
            return "save";
        case Action::Kind::NoSave:
            return "nosave";
    }
    return "?";
}

// The text of the box is in code page 932, while the messages here are built in UTF-8.
std::string BoxName(const MessageBoxRequest& r) {
    return "the message box \"" + cp932::ToUtf8Lossy(r.text) + "\"";
}

}  // namespace

ScriptFrontEnd::ScriptFrontEnd(Session& session, std::vector<Line> lines)
    : session_(session), lines_(std::move(lines)) {}

// The pointer leads into lines_, so it stays valid only as long as that vector is not changed.
const Line* ScriptFrontEnd::Peek() { return next_ < lines_.size() ? &lines_[next_] : nullptr; }

void ScriptFrontEnd::Error(const Line& line, const std::string& reason) {
    session_.ReportError("script line " + std::to_string(line.number) + ": " + reason);
}

void ScriptFrontEnd::Error(const std::string& reason) { session_.ReportError("script: " + reason); }

// Takes lines until one fits the waiting window. Lines that failed to parse, box actions and
// unknown controls are reported and skipped, so one call can use up several lines.
Input ScriptFrontEnd::NextInput(const DialogWindow& waiting) {
    // Cleared first, so that if the close made up at the end of the script is rejected, no earlier
    // line is blamed for it.
    current_ = nullptr;
    for (;;) {
        const Line* line = Peek();
        if (line == nullptr) {
            Input input;
            // At the end of the script a window is first asked to close. If the same window then
            // asks again, the close did not work, and it is abandoned, which keeps the program
            // from looping forever. A different window, such as the owner of a closed dialog, gets
            // its own close first.
            if (closedAtEnd_ == waiting.Handle()) {
                Error("the script ended while " + WindowName(waiting) + " was still open");
                input.kind = Input::Kind::Abandon;
            } else {
                closedAtEnd_ = waiting.Handle();
                input.kind = Input::Kind::Close;
            }
            return input;
        }
        // Taken before it is examined; otherwise the continue statements below would meet the same
        // line again.
        ++next_;
        if (!line->action) {
            Error(*line, line->error);
            continue;
        }
        const Action& a = *line->action;
        Input input;
        switch (a.kind) {
            case Action::Kind::Answer:
            case Action::Kind::Save:
            case Action::Kind::NoSave:
                Error(*line, std::string("\"") + ActionName(a.kind) + "\" while " +
                                 WindowName(waiting) + " waits, not a box");
                continue;
            case Action::Kind::Set:
            case Action::Kind::Click:
            case Action::Kind::Focus:
                if (waiting.FindControl(a.control) == nullptr) {
                    Error(*line,
                          WindowName(waiting) + " has no control " + std::to_string(a.control));
                    continue;
                }
                input.kind = a.kind == Action::Kind::Set     ? Input::Kind::SetText
                             : a.kind == Action::Kind::Click ? Input::Kind::Click
                                                             : Input::Kind::Focus;
                input.control = a.control;
                input.text = a.text;
                break;
            case Action::Kind::Type:
                input.kind = Input::Kind::Type;
                input.text = a.text;
                break;
            case Action::Kind::Key:
                input.kind = Input::Kind::Key;
                input.key = a.key;
                break;
            case Action::Kind::Close:
                input.kind = Input::Kind::Close;
                break;
        }
        // Remembered so that InputRejected can name the line if the window refuses the input.
        current_ = line;
        return input;
    }
}

void ScriptFrontEnd::InputRejected(const DialogWindow&, const std::string& reason) {
    if (current_ != nullptr)
        Error(*current_, reason);
    else
        Error(reason);
}

int ScriptFrontEnd::AnswerMessageBox(const MessageBoxRequest& request) {
    const Line* saved = current_;
    // The answer when the script gives no fitting one, so the box is answered in each case.
    int answer = FallbackAnswer(request.type);
    for (;;) {
        const Line* line = Peek();
        if (line == nullptr) {
            // An OK box needs no line of its own, so the end of the script is an error only where
            // there was a choice.
            if (!IsOkOnly(request.type)) Error("the script ended at " + BoxName(request));
            break;
        }
        if (!line->action) {
            ++next_;
            Error(*line, line->error);
            continue;
        }
        const Action& a = *line->action;
        if (IsOkOnly(request.type)) {
            // Only "answer ok" fits an OK box; any other line waits for what comes next.
            if (a.kind == Action::Kind::Answer && a.answer == IDOK) ++next_;
            break;
        }
        // The line is reported but not taken: the box gets the fallback answer, and the line is
        // tried again by the next window or box.
        if (a.kind != Action::Kind::Answer) {
            Error(*line, std::string("\"") + ActionName(a.kind) + "\" while " + BoxName(request) +
                             " waits for an answer");
            break;
        }
        ++next_;
        UINT buttons = request.type & MB_TYPEMASK;
        // Ok fits OK/Cancel boxes, yes and no fit the two kinds of Yes/No box. For example,
        // "answer ok" at a Yes/No box is reported and used up, and the fallback stands.
        bool fits = (a.answer == IDOK && buttons == MB_OKCANCEL) ||
                    ((a.answer == IDYES || a.answer == IDNO) &&
                     (buttons == MB_YESNO || buttons == MB_YESNOCANCEL));
        if (fits)
            answer = a.answer;
        else
            Error(*line, "\"" + line->source + "\" does not fit " + BoxName(request));
        break;
    }
    current_ = saved;
    return answer;
}

// An empty result means that no path was chosen: after "nosave", at the end of the script, for a
// path that cannot be used, or when the next line is about something else. That last line is left
// in place without an error.
std::optional<std::string> ScriptFrontEnd::AnswerFileDialog(const FileDialogRequest& request) {
    const Line* saved = current_;
    std::optional<std::string> result;
    for (;;) {
        const Line* line = Peek();
        if (line == nullptr) break;
        if (!line->action) {
            ++next_;
            Error(*line, line->error);
            continue;
        }
        const Action& a = *line->action;
        if (a.kind == Action::Kind::NoSave) {
            ++next_;
        } else if (a.kind == Action::Kind::Save) {
            // Taken even if the path is then refused, so a failed save is not offered to the next
            // window.
            ++next_;
            SavePathResult r = ResolveSaveDialogPath(request, a.text);
            if (r.path)
                result = r.path;
            else
                Error(*line, "cannot save to \"" + cp932::ToUtf8Lossy(a.text) + "\": " + r.error);
        }
        break;
    }
    current_ = saved;
    return result;
}

namespace {

bool ReadWhole(std::istream& in, std::string& text) {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the input sets eofbit, which is normal here; only badbit means that
    // reading failed.
    return !in.bad();
}

}  // namespace

void RegisterScriptFrontEnd() {
    FrontEndTraits traits;
    traits.transcriptOnStandardOutput = true;
    traits.errorIsWhole = true;
    RegisterFrontEnd(
        "script",
        [](const ProgramOptions& options, Session& session,
           std::string& error) -> std::unique_ptr<FrontEnd> {
            std::string text;
            // Without a script option the script comes from standard input, just as with "-".
            const std::string source = options.script.value_or("-");
            if (source == "-") {
                // Someone typing the script should know that the program waits for it.
                if (platform::StandardInputIsTerminal())
                    Diagnose("reading script lines from the terminal; end with Ctrl+D");
                if (!ReadWhole(std::cin, text)) {
                    error = "cannot read the script from standard input";
                    return nullptr;
                }
            } else {
                std::string why;
                if (!platform::ReadScriptFile(source, text, why)) {
                    error = "cannot read the script " + source + ": " + why;
                    return nullptr;
                }
            }
            // Lines with errors do not make the start fail; they are reported when the run reaches
            // them.
            return std::make_unique<ScriptFrontEnd>(session, ParseScript(text));
        },
        traits);
}

}  // namespace fsx::framework::script
