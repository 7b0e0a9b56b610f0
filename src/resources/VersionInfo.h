// The version information of each edition (the version resource of the executable).
#pragma once

#include <string>

namespace fsx::resources {

struct VersionInfo {
    unsigned fileVersion[4];         // 19.0.0.0
    unsigned productVersion[4];      // 19.0.0.0
    std::string fileVersionText;     // "19.00.00", string resource 1
    std::string productVersionText;  // "19.00.00"
    std::string productName;         // the edition's product text (code page 932)
    std::string internalName;        // "FsExportStd" / "FsExportWel"
    std::string originalFilename;    // "FsExportStd.exe" / "FsExportWel.exe"
    unsigned language;               // 0x0411, Japanese
    unsigned codePage;               // 932
};

// The linked edition's version information.
const VersionInfo& EditionVersionInfo();

}  // namespace fsx::resources
