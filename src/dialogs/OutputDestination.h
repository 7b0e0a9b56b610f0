// Where the report may go: the default text of the output field and the tests of a path
// against the drives and shares of the system. The folder chain and the file tests use
// the platform's file services; see also PathRules.h for the text rules.
#pragma once

#include <string>
#include <string_view>

namespace fsx::dialogs {

// The host's default output folder (or the system's temporary folder when the host has none)
// followed by "*.xml". Names no real file: the user replaces it before a run.
std::string DefaultOutputText();

// False when the path's drive or share cannot take the file: a network path whose share is
// missing or not accessible for reading and writing; a drive that is unknown, a CD-ROM or a
// RAM disk, or removable, fixed or remote but not accessible. A letter that names no drive
// passes (the folder question or the file creation then fails instead).
bool CheckDrive(std::string_view path);

// True when something of that name exists (file or folder).
bool PathExists(std::string_view path);
// True when the name is an existing folder.
bool IsFolder(std::string_view path);

}  // namespace fsx::dialogs
