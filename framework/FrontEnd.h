// The front-end interface: how a person (or a script playing one) reaches the program.
//
// The framework's model owns every rule of the dialogs (DialogManager.h); a front end only
// answers when the program waits for the person, and watches what happens through the events
// (Events.h). The program waits in three places: a modal dialog with nothing to do asks for the
// next input; a message box asks for its answer; a file-save dialog asks for a path. A front
// end never changes a window itself and knows nothing of the program above the framework.
// Texts are code page 932, except the reasons of rejected inputs, which are UTF-8 messages for
// people.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/DialogTemplate.h"
#include "framework/WinTypes.h"

namespace fsx::framework {

class DialogWindow;

// A key as a person presses it: a virtual key (KeyState.h; letters and digits as their
// upper-case ASCII codes) with the modifiers held.
struct KeyStroke {
    int key = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// One thing a person does in a waiting dialog.
struct Input {
    enum class Kind {
        SetText,  // the control's whole text becomes text, as a paste over it (limit applies)
        Type,     // text typed into the focused control, character by character
        Click,    // a mouse click on a button or radio button (it takes the focus first)
        Focus,    // a mouse click into a control: it takes the focus, caret at the end
        Key,      // a key press
        Close,    // the close box of the window
        Abandon,  // the person has gone: the dialog is ended with IDCANCEL
    };
    Kind kind = Kind::Close;
    int control = kNoControlId;  // SetText, Click, Focus
    std::string text;            // SetText, Type (code page 932)
    KeyStroke key;               // Key
};

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;         // MB_* buttons and icon
    bool viaHost = false;  // shown through the host connection
};

// The buttons of a box ("ok", "okcancel", "yesnocancel", "yesno") and its icon ("warning",
// "question", "information", "error", "none"), as the transcript names them.
const char* ButtonsName(UINT type);
const char* IconName(UINT type);
// True when the box has only an OK button.
bool IsOkOnly(UINT type);
// The answer that a box gets when the person cannot give one: OK for an OK-only box, else No
// (Cancel for a box that has Cancel but no No).
int FallbackAnswer(UINT type);

struct FileDialogRequest {
    HWND owner = nullptr;
    bool open = false;  // false: a file-save dialog
    std::string title;
    std::string filter;  // as the program gives it, e.g. "Xml Files (*.xml)|*.xml||"
    std::string defExt;  // without the dot
    std::string file;    // the initial file name
    std::string folder;  // the initial folder
    DWORD flags = 0;     // OFN_*
};

// What a path typed into a save dialog names: a relative path is joined to the initial folder
// (or taken from the current directory when there is none), the default extension is appended
// when the file name has none, and the folder must exist (OFN_PATHMUSTEXIST is always held; the
// file itself need not exist). error is a UTF-8 reason when the path cannot be taken.
struct SavePathResult {
    std::optional<std::string> path;
    std::string error;
};
SavePathResult ResolveSaveDialogPath(const FileDialogRequest& request, const std::string& typed);

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // The modal dialog waits for the person. A front end that has nothing more to give answers
    // Close, and Abandon when the dialog still waits after that.
    virtual Input NextInput(const DialogWindow& waiting) = 0;
    // The model could not carry out the last input (a disabled control, a control that cannot
    // take text ...); reason says why.
    virtual void InputRejected(const DialogWindow& waiting, const std::string& reason) = 0;
    // The answer of a message box: IDOK, IDYES, IDNO (or IDCANCEL).
    virtual int AnswerMessageBox(const MessageBoxRequest& request) = 0;
    // The path chosen in a file dialog, or nothing when the dialog is cancelled.
    virtual std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) = 0;
    // Asked between steps of the program's work, when nothing waits for the person: a front
    // end that learns from outside that the run is to end (a signal) calls Session::Interrupt
    // now. Asked very often: it must be cheap.
    virtual void LookForInterruption() {}
    // True when a person sits at the platform's real windows and answers its message boxes and
    // file dialogs there; the framework then only waits for them. A front end that answers for
    // the person (a script, nobody) is asked instead, and the real box is pressed as it says.
    virtual bool PersonAtRealWindows() const { return false; }
};

// A front end that nobody drives: every dialog is closed, then abandoned; every box gets its
// fallback answer; every file dialog is cancelled. Sessions start with it.
class AbsentPerson final : public FrontEnd {
  public:
    Input NextInput(const DialogWindow& waiting) override;
    void InputRejected(const DialogWindow& waiting, const std::string& reason) override;
    int AnswerMessageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override;

  private:
    const DialogWindow* closed_ = nullptr;
};

}  // namespace fsx::framework
