// Whether a run shows its windows as real windows of the system or plays them on the portable
// window model. Only the Windows build has real windows (option --windows real|model, real by
// default); the POSIX build always plays the model and has no such option.
#pragma once

#include <memory>

namespace fsx::framework {
class WindowBackend;
class WindowSystem;
}  // namespace fsx::framework

namespace fsx::platform {

bool HasRealWindows();
// Called once by RunApplication before its session starts.
void ShowRealWindows(bool on);
// The real windows behind a session's window model when they are shown; null otherwise.
std::unique_ptr<framework::WindowBackend> MakeWindowBackend(framework::WindowSystem& windows);

}  // namespace fsx::platform
