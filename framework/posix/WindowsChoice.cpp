#include "framework/WindowsChoice.h"

#include "framework/WindowBackend.h"

namespace fsx::platform {

// The POSIX build has the window model only.
bool HasRealWindows() { return false; }

void ShowRealWindows(bool) {}

std::unique_ptr<framework::WindowBackend> MakeWindowBackend(framework::WindowSystem&) {
    return nullptr;
}

}  // namespace fsx::platform
