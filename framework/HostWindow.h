// The host's window beyond the events. The window model records what the program does to a
// foreign window (the host's) as events of the transcript and keeps its enabled state; a
// platform whose host is a real program with a real window also makes those calls on that
// window. The POSIX build installs nothing: there the host's window is the events alone.
//
// Principles:
// - The calls come after the model has sent the event, in the program's order, and change
//   nothing of the model or the transcript.
// - A handle that is not a real window is left alone by the platform (the events stay).
#pragma once

#include "framework/WinTypes.h"

namespace fsx::framework {

class HostWindowCalls {
  public:
    virtual ~HostWindowCalls() = default;
    virtual void Enable(HWND host, bool enable) = 0;
    virtual void SetForeground(HWND host) = 0;
    // A window of the program made the child of the host's window, or back (parent null).
    virtual void SetParent(HWND child, HWND parent) = 0;
    // False when the message could not be posted to a real window.
    virtual bool Post(HWND host, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The calls of the platform, or null for none (the default). Not owned.
void SetHostWindowCalls(HostWindowCalls* calls);
HostWindowCalls* CurrentHostWindowCalls();

}  // namespace fsx::framework
