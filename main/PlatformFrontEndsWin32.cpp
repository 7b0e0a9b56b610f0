#include "framework/win32/PersonFrontEnd.h"
#include "framework/win32/RealHostWindow.h"
#include "main/PlatformFrontEnds.h"

namespace fsx::edition {

// A person at the real windows besides the script front end. The host's window is real
// whenever the host gave a real window's handle.
void RegisterPlatformFrontEnds() {
    fsx::framework::win32::RegisterPersonFrontEnd();
    fsx::framework::win32::UseRealHostWindow();
}

}  // namespace fsx::edition
