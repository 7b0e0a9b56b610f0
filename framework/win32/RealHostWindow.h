// The host's window for real: a host program starts the component with the handle of its own
// window, which the component disables while it runs, brings forward and enables at the end,
// parents the progress window onto and posts the result to. Installed by the Windows build's
// main whatever --windows says: that switch chooses how the program's own windows are shown,
// while the host's window belongs to another program that waits for its result message. A
// handle that names no real window stays the events alone, as in the window model.
#pragma once

namespace fsx::framework::win32 {

void UseRealHostWindow();

}  // namespace fsx::framework::win32
