// The real windows behind the window model on Windows (WindowBackend.h): each dialog of the
// model becomes a real dialog made at run time from its template data (DialogTemplateEx.h),
// with its controls as real windows, kept in line with the model; progress bar messages reach
// the real bars one for one; while a dialog waits, the thread's messages run.
#pragma once

#include <memory>

#include "framework/WindowBackend.h"

namespace fsx::framework {
class WindowSystem;
}

namespace fsx::framework::win32 {

std::unique_ptr<WindowBackend> MakeRealDialogs(WindowSystem& windows);

}  // namespace fsx::framework::win32
