#include "framework/WindowsChoice.h"

#include "framework/win32/RealDialogs.h"
#include "framework/win32/RealWindows.h"

namespace fsx::platform {

bool HasRealWindows() { return true; }

void ShowRealWindows(bool on) { framework::win32::SetRealWindows(on); }

std::unique_ptr<framework::WindowBackend> MakeWindowBackend(framework::WindowSystem& windows) {
    if (!framework::win32::RealWindowsOn()) return nullptr;
    return framework::win32::MakeRealDialogs(windows);
}

}  // namespace fsx::platform
