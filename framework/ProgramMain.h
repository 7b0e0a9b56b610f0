// The program's main: options, front end, host set-up, then the application object.
//
// RunApplication parses the program options (ProgramOptions.h), answers --help and --version,
// maps the drives and shares, sets up the front end (a registered one: script, tty) with its
// transcript, hands the parsed options to the host through configureHost (the host reads the
// options it registered), and
// then calls the application object's InitInstance and ExitInstance once each (ExitInstance
// also when InitInstance threw). Exit status: 2 after bad options, an unreadable script, a
// transcript that cannot be opened or written, a script error, an exception that escaped the
// run, or when there is no application object; otherwise 0 (the outcome of the run goes to the
// host, not here).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/FrontEnd.h"
#include "framework/ProgramOptions.h"

namespace fsx::framework {

class Session;

struct ProgramInfo {
    std::string name;     // "FsExportStd"
    std::string product;  // code page 932
    std::string version;  // "19.00.00"
};

using ConfigureHost = std::function<void(const ProgramOptions&)>;

int RunApplication(int argc, char** argv, const ProgramInfo& info,
                   const ConfigureHost& configureHost);

// A front end of the build, registered before RunApplication runs (RegisterScriptFrontEnd,
// RegisterTtyFrontEnd); --ui NAME picks it. The factory may add observers to the session; it
// answers null when it cannot start (the reason goes to error).
using FrontEndFactory = std::function<std::unique_ptr<FrontEnd>(
    const ProgramOptions& options, Session& session, std::string& error)>;
struct FrontEndTraits {
    // The transcript goes to standard output unless --transcript names a file.
    bool transcriptOnStandardOutput = false;
    // The factory's error is the whole diagnostic, not why the front end cannot start.
    bool errorIsWhole = false;
};
void RegisterFrontEnd(const std::string& name, FrontEndFactory factory, FrontEndTraits traits = {});
bool HasFrontEnd(const std::string& name);

// What the program does when its run failed outside its own paths: a front end ended it from
// outside (Session::Interrupt, e.g. the terminal's SIGTERM or SIGHUP) before it had completed
// (InitInstance answered FALSE), or an exception escaped InitInstance. Called before
// ExitInstance, which runs in every case, so that the shutdown tells the host that the run
// failed. RunApplication also writes one line on stderr (what escaped, or the interruption)
// and ends with exit status 2.
void SetRunFailureHandler(std::function<void()> handler);

}  // namespace fsx::framework
