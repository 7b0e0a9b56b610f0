// The constants in which the two editions differ; each executable links one definition.
#pragma once

#include <string>

namespace fsx::edition {

// Executable name: "FsExportStd" or "FsExportWel".
const char* ProgramName();
// Application type given to the host connection: 3 general, 4 care-business.
int AppType();
// Settings file name: "FsExportStd.env" or "FsExportWel.env".
const char* SettingsFileName();
// Product and edition text in code page 932 ("カササギ１９ 総合版" / "カササギ１９ 福祉版").
const std::string& ProductText();

}  // namespace fsx::edition
