#include "framework/WindowsChoice.h"

namespace fsx::platform {

// The POSIX build has the window model only.
bool HasRealWindows() { return false; }

void ShowRealWindows(bool) {}

}  // namespace fsx::platform
