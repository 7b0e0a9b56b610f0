// One data set of a batch, start to end: its run folder, one run of the program on it as the
// host would start it, the report moved into place, then checked and (with --html) viewed.
//
// The run folder DIR/runs/DATA_ID is emptied first and holds the run's script, transcript,
// stderr and settings folder (XDG_CONFIG_HOME), so that no run sees another's remembered
// settings. The program writes into that folder (drive O: mapped onto it), never into DIR:
// the report reaches DIR/DATA_ID.xml whole, by a rename, and only over an existing file with
// --overwrite.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "tools/batch/BatchOptions.h"
#include "tools/batch/BatchPlan.h"

namespace fsx::batch {

struct Tools {
    std::string program;  // the edition's executable
    std::string check;    // fsexport-check
    std::string view;     // fsexport-view
};

// The executables beside this one (whether they exist is found out when they are needed).
Tools ToolsBeside(const std::string& executableDir, const std::string& edition);

struct RunRecord {
    std::string outcome;  // "written", "refused", "failed", "skipped"
    std::string message;
    std::string check;  // "ok", "failed: ...", "missing: ...", "" when there is no report
    std::string page;   // with --html: "ok" or why there is none; else ""
    double seconds = 0;
    bool Good(bool html) const {
        return outcome == "written" && check == "ok" && (!html || page == "ok");
    }
};

// Children signal through these (see RunChild), so that a second Ctrl+C can end them.
struct ChildWatch {
    std::function<void(pid_t)> started;
    std::function<void(pid_t)> ended;
};

RunRecord RunJob(const Job& job, const BatchOptions& options, const Tools& tools,
                 const std::string& storePath, const ChildWatch& watch);

// What fsexport-check said about reportPath, in a line for the summary: its tally, and the
// first fault when there is one.
std::string CheckVerdict(const std::string& output, const std::string& reportPath);

}  // namespace fsx::batch
