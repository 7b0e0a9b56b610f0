// What the program's start reads besides its options: the script file, and whether standard
// input is a terminal (the front end's choice).
#pragma once

#include <string>

namespace fsx::platform {

// Reads the whole file at path (a path as given on the command line), or says why not in why.
// A pipe is read too; a folder is refused ("it is a folder").
bool ReadScriptFile(const std::string& path, std::string& text, std::string& why);

bool StandardInputIsTerminal();

}  // namespace fsx::platform
