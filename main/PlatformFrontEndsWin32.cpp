#include "framework/win32/RealHostWindow.h"
#include "main/PlatformFrontEnds.h"

namespace fsx::edition {

// The real windows come with their own front end; until then the script front end runs the
// Windows build over the portable window model, as on POSIX. The host's window is real
// whenever the host gave a real window's handle.
void RegisterPlatformFrontEnds() { fsx::framework::win32::UseRealHostWindow(); }

}  // namespace fsx::edition
