/*
 * Defines the edition functions for one edition per build. The macro set for the compile picks the
 * branch; with both set the first branch wins, and with neither the compile stops.
 */
#include "src/resources/Edition.h"

#include "framework/cp932/Cp932.h"
#include "src/resources/VersionTexts.h"

namespace fsx::edition {

#if defined(FSEXPORT_EDITION_STD)
const char* ProgramName() { return FSX_EDITION_NAME; }
int AppType() { return 3; }
const char* SettingsFileName() { return "FsExportStd.env"; }
const std::string& ProductText() { return FSX_SJ(FSX_EDITION_PRODUCT); }
#elif defined(FSEXPORT_EDITION_WEL)
const char* ProgramName() { return FSX_EDITION_NAME; }
int AppType() { return 4; }
const char* SettingsFileName() { return "FsExportWel.env"; }
const std::string& ProductText() { return FSX_SJ(FSX_EDITION_PRODUCT); }
#else
#error "compile with FSEXPORT_EDITION_STD or FSEXPORT_EDITION_WEL"
#endif

}  // namespace fsx::edition
