// Whether a run shows its windows as real windows of the system or plays them on the portable
// window model. Only the Windows build has real windows (option --windows real|model, real by
// default); the POSIX build always plays the model and has no such option.
#pragma once

namespace fsx::platform {

bool HasRealWindows();
// Called once by RunApplication before its session starts.
void ShowRealWindows(bool on);

}  // namespace fsx::platform
