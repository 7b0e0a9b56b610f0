// The corporate-tax application's definition file "QuorvinDef.ini" in the program's folder
// (the working directory by then) must state level 1 for the business prefix QR57 under
// [ProgramLevel]. LinkApp::CheckInstallation shows the refusal through the host; these are its
// parts.
#pragma once

#include <string>
#include <string_view>

namespace fsx::app {

inline constexpr const char* kDefinitionFileName = "QuorvinDef.ini";

// Outcome of the check: 0 passes; -1 no file or an empty value; 1 a level below 1 (text that is
// no number reads as 0); 2 a level of 2 or more.
enum InstallationCode : int {
    kInstallationMissing = -1,
    kInstallationOk = 0,
    kInstallationTooOld = 1,
    kInstallationTooNew = 2,
};

// The file's path in folder (Windows form, code page 932): the folder, a separating backslash
// unless its last character is a backslash (a double-byte character whose second byte is 0x5C
// still gets one), then the file name. An empty folder gives the file name alone.
std::string DefinitionFilePath(std::string_view folder);

// Reads the level from the definition file in the current working directory.
InstallationCode ReadInstallationCode();

// The refusal message of a code other than kInstallationOk, with the token ES_APRPACKAGENAME
// left for the host to fill in.
const std::string& InstallationMessage(InstallationCode code);

}  // namespace fsx::app
