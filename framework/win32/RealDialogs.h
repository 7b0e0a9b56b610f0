// The real windows behind the window model on Windows (WindowBackend.h): each dialog of the
// model becomes a real dialog made at run time from its template data (DialogTemplateEx.h),
// with its controls as real windows, kept in line with the model; progress bar messages reach
// the real bars one for one; while a dialog waits, the thread's messages run.
#pragma once

#include <memory>

#include "framework/WinTypes.h"
#include "framework/WindowBackend.h"

namespace fsx::framework {
class WindowSystem;
}

namespace fsx::framework::win32 {

std::unique_ptr<WindowBackend> MakeRealDialogs(WindowSystem& windows);
// The real window that shows a dialog of the model (the owner of a real box or save dialog);
// any other handle (the host's window) as it is.
void* RealWindowOf(HWND window);
// Puts the real window of a dialog of the model onto parent (a real window; the desktop when
// null) with fsx::win32::SetParent, and places it where the dialog's template puts it on that
// window. False when the dialog has no real window (the window model's alone) or it failed.
bool ReparentRealDialog(HWND dialog, void* parent);

}  // namespace fsx::framework::win32
