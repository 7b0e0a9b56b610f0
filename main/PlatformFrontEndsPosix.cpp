/*
 * Makes the terminal front end available to a POSIX build.
 */
#include "framework/tty/TtyFrontEnd.h"
#include "main/PlatformFrontEnds.h"

namespace fsx::edition {

void RegisterPlatformFrontEnds() { fsx::framework::tty::RegisterTtyFrontEnd(); }

}  // namespace fsx::edition
