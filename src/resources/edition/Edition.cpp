#include "src/resources/Edition.h"

#include "framework/cp932/Cp932.h"

namespace fsx::edition {

#if defined(FSEXPORT_EDITION_STD)
const char* ProgramName() { return "FsExportStd"; }
int AppType() { return 3; }
const char* SettingsFileName() { return "FsExportStd.env"; }
const std::string& ProductText() { return FSX_SJ("カササギ１９ 総合版"); }
#elif defined(FSEXPORT_EDITION_WEL)
const char* ProgramName() { return "FsExportWel"; }
int AppType() { return 4; }
const char* SettingsFileName() { return "FsExportWel.env"; }
const std::string& ProductText() { return FSX_SJ("カササギ１９ 福祉版"); }
#else
#error "compile with FSEXPORT_EDITION_STD or FSEXPORT_EDITION_WEL"
#endif

}  // namespace fsx::edition
