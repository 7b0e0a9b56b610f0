// The front end of a person at the real windows (the Windows build with --windows real): the
// person answers the real dialogs, message boxes and the file-save dialog themselves, and the
// real windows take what they do into the window model (WindowBackend::WaitForPerson), which
// stays the one state and the one source of the transcript's events. The front end is asked
// only where the person cannot be reached (a dialog or box that could not be shown): a dialog
// is closed and then abandoned, a box gets its fallback answer, a file dialog is cancelled.
//
// Registered as "windows" (RegisterPersonFrontEnd). `--ui auto` picks it on a run with real
// windows that is given no script: neither --script nor FSEXPORT_SCRIPT, and a standard input
// that is no file or pipe (a program that the host starts has none; a console counts as none,
// as a terminal picks the terminal front end on POSIX). Its transcript goes only where
// --transcript says.
#pragma once

namespace fsx::framework::win32 {

void RegisterPersonFrontEnd();

}  // namespace fsx::framework::win32
