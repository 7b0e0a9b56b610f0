// The real message boxes and file dialogs of the Windows build (NativeBoxes.h), answered for a
// front end that plays the person. SetRealWindows puts them in place.
#pragma once

#include "framework/NativeBoxes.h"

namespace fsx::framework::win32 {

NativeBoxes& RealBoxes();

// The filter as the program gives it ("Xml Files (*.xml)|*.xml||") in the dialog's form:
// each '|' a NUL, the list ended by two NULs.
std::string DialogFilter(const std::string& filter);
// The OFN_ flags the real dialog gets for the program's: the program asks its own overwrite
// question and a save dialog names a new file, so neither prompt nor OFN_FILEMUSTEXIST; the
// folder must exist; the current directory stays (as with the model); no hook or template of
// the program's (it gives none).
DWORD RealDialogFlags(DWORD flags);

}  // namespace fsx::framework::win32
