// What the program's start reads besides its options: the script file, and what standard input
// is (the front end's choice).
#pragma once

#include <string>

namespace fsx::platform {

// Reads the whole file at path (a path as given on the command line), or says why not in why.
// A pipe is read too; a folder is refused ("it is a folder").
bool ReadScriptFile(const std::string& path, std::string& text, std::string& why);

bool StandardInputIsTerminal();
// Whether standard input is a file or a pipe, through which a script can come. A terminal (a
// console) is none, and so is a standard input that is missing or closed, as that of a Windows
// program that the host starts.
bool StandardInputCanHoldScript();

}  // namespace fsx::platform
