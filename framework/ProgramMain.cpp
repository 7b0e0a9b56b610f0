#include "framework/ProgramMain.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "framework/CommandLine.h"
#include "framework/Diagnostics.h"
#include "framework/File.h"
#include "framework/PathMapping.h"
#include "framework/ScriptFile.h"
#include "framework/Session.h"
#include "framework/StandardStreams.h"
#include "framework/Transcript.h"
#include "framework/WinApp.h"
#include "framework/WindowsChoice.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework {

namespace {

struct FrontEndEntry {
    FrontEndFactory factory;
    FrontEndTraits traits;
};

// Built on first use, so a registration made while other static objects are being initialised
// finds a live map. Its order by name is also the order in which --help lists what follows the
// script front end.
std::map<std::string, FrontEndEntry>& FrontEnds() {
    static std::map<std::string, FrontEndEntry> factories;
    return factories;
}

std::function<void()>& RunFailureHandler() {
    static std::function<void()> handler;
    return handler;
}

// Runs step; what escapes it, in words (empty when nothing did).
template <class Step>
std::string Escaped(Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        return e.what();
    } catch (const CFileException& e) {
        return "a file error (cause " + std::to_string(e.m_cause) + ") on " +
               cp932::ToUtf8Lossy(e.m_strFileName);
    } catch (...) {
        return "an exception of an unknown kind";
    }
    return {};
}

int Fail(const std::string& why) {
    Diagnose(why);
    return 2;
}

std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void RegisterFrontEnd(const std::string& name, FrontEndFactory factory, FrontEndTraits traits) {
    // A second registration under the same name replaces the first, traits included.
    FrontEnds()[name] = FrontEndEntry{std::move(factory), traits};
}

void SetRunFailureHandler(std::function<void()> handler) {
    RunFailureHandler() = std::move(handler);
}

bool HasFrontEnd(const std::string& name) { return FrontEnds().count(name) != 0; }

int RunApplication(int argc, char** argv, const ProgramInfo& info,
                   const ConfigureHost& configureHost) {
    // Before anything is printed; what was printed has reached the console when the run returns.
    const platform::ConsoleOutput console;
    SetDiagnosticsPrefix(info.name);
    const std::optional<std::vector<std::string>> args = platform::ProgramArguments(argc, argv);
    if (!args) return Fail("the command line cannot be read in code page 932");
    OptionsResult parsed = ParseProgramOptions(*args, ProcessEnvironment());
    if (!parsed.options) {
        return Fail(parsed.error + " (see --help)");
    }
    ProgramOptions& o = *parsed.options;
    if (o.help) {
        // The script front end first, as the one every build has.
        std::vector<std::string> frontEnds;
        if (HasFrontEnd("script")) frontEnds.push_back("script");
        for (const auto& entry : FrontEnds())
            if (entry.first != "script") frontEnds.push_back(entry.first);
        std::printf("%s", UsageText(info.name, frontEnds).c_str());
        return 0;
    }
    if (o.version) {
        std::printf("%s %s %s\n", info.name.c_str(), cp932::ToUtf8Lossy(info.product).c_str(),
                    info.version.c_str());
        return 0;
    }

    std::string ui = o.ui;
    if (ui == "auto") {
        // The terminal front end draws on the terminal itself, so a redirected standard output
        // does not stand in its way. A person at the real windows is there when no script is
        // given: a program that the host starts has no standard input at all.
        if (!o.script && HasFrontEnd("tty") && platform::StandardInputIsTerminal())
            ui = "tty";
        else if (!o.script && HasFrontEnd("windows") && o.windows == "real" &&
                 !platform::StandardInputCanHoldScript())
            ui = "windows";
        else
            ui = "script";
    }
    if (!HasFrontEnd(ui)) return Fail("this build has no " + ui + " front end");

    std::string commandLine;
    try {
        commandLine = cp932::FromUtf8(o.CommandLineText());
    } catch (const cp932::ConversionError&) {
        return Fail("the command-line text cannot be written in code page 932");
    }

    platform::ShowRealWindows(o.windows == "real");

    platform::PathMapping& paths = platform::Paths();
    for (const platform::DriveMapping& d : o.drives) paths.MapDrive(d);
    for (const platform::ShareMapping& s : o.shares) paths.MapShare(s);
    paths.AdoptProcessDirectory();

    Session session;
    std::unique_ptr<std::ofstream> transcriptFile;
    std::unique_ptr<Transcript> transcript;
    std::optional<std::string> transcriptPath = o.transcript;
    std::string transcriptName = "on standard output";
    const FrontEndEntry& chosen = FrontEnds()[ui];
    if (transcriptPath || chosen.traits.transcriptOnStandardOutput) {
        std::ostream* out = &std::cout;
        if (transcriptPath && *transcriptPath != "-") {
            transcriptName = *transcriptPath;
            // The path is UTF-8 on every platform.
            const std::u8string name(transcriptPath->begin(), transcriptPath->end());
            transcriptFile = std::make_unique<std::ofstream>(std::filesystem::path(name),
                                                             std::ios::binary | std::ios::trunc);
            if (!*transcriptFile) return Fail("cannot write the transcript " + *transcriptPath);
            out = transcriptFile.get();
        }
        transcript = std::make_unique<Transcript>(session, *out);
    }
    {
        std::string error;
        std::unique_ptr<FrontEnd> frontEnd = chosen.factory(o, session, error);
        if (!frontEnd)
            return Fail(chosen.traits.errorIsWhole
                            ? error
                            : "the " + ui + " front end cannot start: " + error);
        session.SetFrontEnd(std::move(frontEnd));
    }

    if (configureHost) configureHost(o);

    CWinApp* app = AfxGetApp();
    if (app == nullptr) return Fail("the program has no application object");
    app->commandLine_ = commandLine;
    app->m_lpCmdLine = app->commandLine_.c_str();
    if (app->m_pszAppName == nullptr) {
        app->appName_ = info.name;
        app->m_pszAppName = app->appName_.c_str();
    }
    app->exeName_ = BaseName(info.name);
    app->m_pszExeName = app->exeName_.c_str();

    // No main window: after InitInstance the message loop has nothing to run. Whatever escapes
    // the run, its shutdown runs all the same (the host's window is enabled again and told),
    // and the program ends as after a platform error. The application answers TRUE from
    // InitInstance only when it has done its work; every other end (cancelled, refused, failed)
    // is exit status 1, unless an error says 2.
    BOOL completed = FALSE;
    const std::string escaped = Escaped([&] { completed = app->InitInstance(); });
    if (!escaped.empty()) {
        Diagnose("the run stopped: " + escaped);
        session.RaiseExitStatus(2);
    }
    if (session.Interrupted()) {
        Diagnose("the run was ended by " + session.Interruption());
        session.RaiseExitStatus(2);
    }
    // A run that had completed (its InitInstance answered TRUE) before it was ended from outside
    // stands as it is.
    const bool failed = !escaped.empty() || (session.Interrupted() && !completed);
    if (failed && RunFailureHandler()) RunFailureHandler()();
    const std::string escapedShutdown = Escaped([&] { app->ExitInstance(); });
    if (!escapedShutdown.empty()) {
        Diagnose("the shutdown stopped: " + escapedShutdown);
        session.RaiseExitStatus(2);
    }
    if (transcript) {
        if (transcriptFile) transcriptFile->close();
        const std::optional<std::string> lost = transcript->Failure();
        if (lost || (transcriptFile && transcriptFile->fail())) {
            Diagnose("cannot write the transcript " + transcriptName +
                     (lost && !lost->empty() ? ": " + *lost : ""));
            session.RaiseExitStatus(2);
        }
    }
    session.RaiseExitStatus(completed != FALSE ? 0 : 1);
    int status = session.ExitStatus();
    transcript.reset();
    return status;
}

}  // namespace fsx::framework
