#include "main/PlatformFrontEnds.h"

namespace fsx::edition {

// The real windows come with their own front end; until then the script front end runs the
// Windows build over the portable window model, as on POSIX.
void RegisterPlatformFrontEnds() {}

}  // namespace fsx::edition
