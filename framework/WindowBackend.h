// Real windows behind the window model, where the platform has them (the Windows build with
// --windows real; platform::MakeWindowBackend in WindowsChoice.h).
//
// The model stays the state that the program and the front ends read and the one place that
// sends the events, so every event of the transcript still goes through WindowSystem. A backend
// shows that state in real windows: it makes a real dialog with real controls for every dialog
// of the model, brings them in line with the model whenever the model has changed and the
// windows are about to be seen (shown, repainted, or a dialog waiting), passes every progress
// bar message on to the real bar, runs the system's message loop while a dialog waits, and may
// carry out the front end's inputs on the real controls. When a person sits at the real windows
// (FrontEnd::PersonAtRealWindows), the waiting dialog waits in the system's message loop, and
// what the person does to the real controls becomes the model's change: the model stays the one
// state and the one source of the events.
#pragma once

#include "framework/FrontEnd.h"
#include "framework/WinTypes.h"

namespace fsx::framework {

class Control;
class DialogWindow;

class WindowBackend {
  public:
    virtual ~WindowBackend() = default;
    // The dialog and its controls were made in the model (before its initialisation).
    virtual void Created(DialogWindow& dialog) = 0;
    // The dialog is about to leave the model.
    virtual void Destroying(DialogWindow& dialog) = 0;
    // The dialog's state changed: visibility, caption, texts, enabled states, checks, focus,
    // selection or limits.
    virtual void Changed(DialogWindow& dialog) = 0;
    // A progress bar message that the model has carried out on bar.
    virtual void ProgressMessage(Control& bar, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // UpdateWindow on a shown dialog: it paints now.
    virtual void Repaint(DialogWindow& dialog) = 0;
    // The modal loop of the waiting dialog, before it asks the front end for the next input.
    virtual void Idle(DialogWindow& waiting) = 0;
    // Carries out a front end's input on the real windows, the model taking the outcome from
    // them; false leaves the input to the model's dialog manager (and its rejections).
    virtual bool CarryOut(DialogWindow& dialog, const Input& input) = 0;
    // A person at the real windows: runs the system's messages until the person has done
    // something (or a while has passed), the model taking what the person did; false when the
    // person cannot reach the dialog (it has no real window that is shown), and the front end
    // is asked instead.
    virtual bool WaitForPerson(DialogWindow& waiting) = 0;
};

}  // namespace fsx::framework
