// What happens in the windows, as observers (the transcript, a terminal front end) are told.
//
// The model sends each event once, at the moment it happens, in order; an observer never changes
// a window. The rules of when an event is sent (only on change, only for shown windows, focus
// after message boxes) live in the model, so that every observer sees the same story.
#pragma once

#include <optional>
#include <string>

#include "framework/FrontEnd.h"
#include "framework/WinTypes.h"

namespace fsx::framework {

class Control;
class DialogWindow;

// A window as the transcript names it: a program window by its template id, the host's
// window (any window that is not the program's), or none.
struct WindowRef {
    enum class Kind { None, Program, Host };
    Kind kind = Kind::None;
    UINT templateId = 0;  // Program
    long number = 0;      // Host: the handle's number
};

class EventObserver {
  public:
    virtual ~EventObserver() = default;
    // A dialog became visible (after its initialisation).
    virtual void DialogShown(const DialogWindow&) {}
    virtual void MessageBoxClosed(const MessageBoxRequest&, int /*answer*/) {}
    // The focus or the selection of the focused control changed.
    virtual void FocusChanged(const Control&) {}
    virtual void FileDialogClosed(const FileDialogRequest&, const std::optional<std::string>&) {}
    // A shown control (control not null) or a window changed its enabled state.
    virtual void EnableChanged(WindowRef /*window*/, const Control* /*control*/, bool /*enabled*/) {
    }
    virtual void CaptionChanged(const DialogWindow&) {}
    virtual void DialogEnded(const DialogWindow&, int /*code*/) {}
    // A host window was brought to the foreground.
    virtual void Foreground(WindowRef) {}
    virtual void ParentChanged(WindowRef /*window*/, WindowRef /*parent*/) {}
    // A message was posted to the host's window.
    virtual void Posted(HWND, UINT, WPARAM, LPARAM) {}
    // A shown dialog repainted itself (UpdateWindow): its controls may show new state, such as a
    // progress bar's position. Not part of the transcript.
    virtual void Repainted(const DialogWindow&) {}
    // A front end's error (a script error), UTF-8.
    virtual void Error(const std::string&) {}
};

}  // namespace fsx::framework
