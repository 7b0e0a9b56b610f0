/*
 * Carries one planned job from its run folder to a finished report, its check and, when asked, its
 * page. RunJob starts the export program in a folder of the job's own, has ClassifyRun judge the
 * transcript, the exit and stderr, and moves the report into place before the checker and the
 * viewer read it there. A fault up to that move ends the job; later ones go only into the record's
 * check and page, and the outcome stays "written".
 */
#include "tools/batch/BatchRun.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tools/batch/ChildProcess.h"
#include "tools/batch/RunOutcome.h"

namespace fsx::batch {

namespace fs = std::filesystem;

namespace {

// The batch is the host: it starts the program with its command line (window, message,
// function id 3 as when started alone, and the output path), so that the program's result
// comes back as the transcript's post event.
constexpr const char* kHostCommandLine = "1,32769,3,O:\\report.xml";

// A file that cannot be opened reads as empty text, so the callers need no test for one that a
// child did not make.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Closed before the test, because buffered text may fail to reach the disk only at the close.
bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

bool IsExecutable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// Puts from at to: never over an existing file unless overwrite. Empty, or why not.
std::string MoveIntoPlace(const fs::path& from, const fs::path& to, bool overwrite) {
    if (overwrite) {
        if (::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
        return "";
    }
    // link() fails when the name exists, so nothing that appeared meanwhile is replaced.
    if (::link(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
    ::unlink(from.c_str());
    return "";
}

}  // namespace

Tools ToolsBeside(const std::string& executableDir, const std::string& edition) {
    return {executableDir + "/" + edition, executableDir + "/fsexport-check",
            executableDir + "/fsexport-view"};
}

// Makes one line of the checker's output. The lines "a: ok", "b: differs" and "valid; 2 checks, 1
// differ" give "valid; 2 checks, 1 differ; first: b: differs".
std::string CheckVerdict(const std::string& output, const std::string& reportPath) {
    // The checker ends with its tally ("REPORT: valid; 12 checks, 1 differ"); the first line
    // that is neither a check that holds nor one that differs as the rules expect names the
    // fault.
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::string l = OneLine(line);
        // The form with a blank after the colon is tried first, so that the blank goes too: for
        // the report /o/A.xml, "/o/A.xml: valid" becomes "valid" and "/o/A.xml:7: x" becomes "7:
        // x".
        if (l.compare(0, reportPath.size() + 2, reportPath + ": ") == 0)
            l.erase(0, reportPath.size() + 2);
        else if (l.compare(0, reportPath.size() + 1, reportPath + ":") == 0)
            l.erase(0, reportPath.size() + 1);
        if (!l.empty()) lines.push_back(std::move(l));
    }
    if (lines.empty()) return "";
    const std::string& tally = lines.back();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.find(": ok") != std::string::npos ||
            l.find("differs as expected") != std::string::npos ||
            l.find("not checked") != std::string::npos)
            continue;
        return tally + "; first: " + l;
    }
    return tally;
}

// job.dataId goes into paths as it stands, and the folder named after it is deleted, so a job
// without a verdict must have passed IsSafeFileName, as MakePlan sees to.
RunRecord RunJob(const Job& job, const BatchOptions& options, const Tools& tools,
                 const std::string& storePath, const ChildWatch& watch) {
    const auto began = std::chrono::steady_clock::now();
    RunRecord record;
    // Every return below goes through finish, which adds the elapsed time; a bare return of record
    // would leave it out.
    auto finish = [&]() {
        record.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return record;
    };
    // Returns before the run folder is touched, so a skipped data set keeps the files of its
    // earlier run.
    if (job.verdict) {
        record.outcome = *job.verdict;
        record.message = job.reason;
        return finish();
    }
    // Absolute, because the checker and the viewer get paths below it while their directory is the
    // run folder.
    const fs::path out = fs::absolute(options.outDir);
    const fs::path runDir = out / "runs" / job.dataId;
    std::error_code ec;
    // Clears what an earlier run left; otherwise its transcript.jsonl or report.xml could pass for
    // this run's.
    fs::remove_all(runDir, ec);
    fs::create_directories(runDir / "config", ec);
    if (ec) {
        record.outcome = "failed";
        record.message = "cannot make the run folder " + runDir.string() + ": " + ec.message();
        return finish();
    }
    // Sets the months, then the statement, and presses F12 last. Months 4 to 3 with variant 1 give
    // "set 1016 4", "set 1000 3", "click 1019" and "key F12".
    std::ostringstream script;
    script << "# " << job.dataId << ": months " << job.startMonth << " to " << job.endMonth
           << ", equity statement " << options.variant << "\n"
           << "set 1016 " << job.startMonth << "\n"
           << "set 1000 " << job.endMonth << "\n"
           << "click " << (options.variant == 2 ? 1020 : 1019) << "\n"
           << "key F12\n";
    if (!WriteText(runDir / "script.txt", script.str())) {
        record.outcome = "failed";
        record.message = "cannot write " + (runDir / "script.txt").string();
        return finish();
    }

    ChildCommand program;
    program.program = tools.program;
    // script.txt and transcript.jsonl are relative to program.directory, and O=. makes drive O
    // that same folder: the O:\report.xml of kHostCommandLine comes out as report.xml in the run
    // folder, where it is looked for below.
    program.arguments = {"--store",      storePath,          "--select", std::to_string(job.dataNo),
                         "--ui",         "script",           "--script", "script.txt",
                         "--transcript", "transcript.jsonl", "--drive",  "O=.",
                         "--",           kHostCommandLine};
    // The configuration and documents folders lie inside the run folder, so jobs running at the
    // same time do not share them.
    program.environment = ChildEnvironment({"FSEXPORT_STORE", "FSEXPORT_SELECT", "FSEXPORT_UI",
                                            "FSEXPORT_SCRIPT", "FSEXPORT_TRANSCRIPT"},
                                           {"XDG_CONFIG_HOME=" + (runDir / "config").string(),
                                            "XDG_DOCUMENTS_DIR=" + runDir.string()});
    program.directory = runDir.string();
    program.outputFile = (runDir / "stderr.txt").string();
    const ChildResult end = RunChild(program, watch.started, watch.ended);
    const RunOutcome outcome =
        ClassifyRun(ReadText(runDir / "transcript.jsonl"), end, ReadText(runDir / "stderr.txt"));
    record.outcome = outcome.outcome;
    record.message = outcome.message;
    if (record.outcome != "written") return finish();

    const fs::path report = out / (job.dataId + ".xml");
    if (!fs::is_regular_file(runDir / "report.xml")) {
        record.outcome = "failed";
        record.message = "the program said it wrote the report, but there is none";
        return finish();
    }
    // The plan looked for an existing report before the runs began. One that has appeared since
    // makes the move fail when overwrite is off, and the new report stays in the run folder.
    if (std::string why = MoveIntoPlace(runDir / "report.xml", report, options.overwrite);
        !why.empty()) {
        record.outcome = "failed";
        record.message = "cannot put the report at " + report.string() + ": " + why +
                         " (it stays in " + runDir.string() + ")";
        return finish();
    }

    if (!IsExecutable(tools.check)) {
        record.check = "missing: fsexport-check is not beside fsexport-batch (" + tools.check +
                       "), not checked";
    } else {
        ChildCommand check{tools.check,
                           {report.string()},
                           ChildEnvironment({}, {}),
                           runDir.string(),
                           (runDir / "check.txt").string()};
        // Status 1 is the checker's own verdict against the report. Another status such as 2, a
        // signal or a failed start means that it gave no verdict, so that is recorded as an error.
        const ChildResult c = RunChild(check, watch.started, watch.ended);
        const std::string said = CheckVerdict(ReadText(runDir / "check.txt"), report.string());
        if (c.started && c.signal == 0 && c.exitStatus == 0)
            record.check = "ok";
        else if (c.started && c.signal == 0 && c.exitStatus == 1)
            record.check = "failed: " + said;
        else
            record.check = "error: fsexport-check ended with " + DescribeEnd(c) +
                           (said.empty() ? "" : ": " + said);
    }
    if (options.html) {
        if (!IsExecutable(tools.view)) {
            record.page =
                "missing: fsexport-view is not beside fsexport-batch (" + tools.view + ")";
        } else {
            // The page is made in the run folder and renamed into place only after the viewer
            // succeeds, so a failed view leaves an earlier page as it was.
            ChildCommand view{tools.view,
                              {report.string(), "-o", (runDir / "page.html").string()},
                              ChildEnvironment({}, {}),
                              runDir.string(),
                              (runDir / "view.txt").string()};
            const ChildResult v = RunChild(view, watch.started, watch.ended);
            if (!(v.started && v.signal == 0 && v.exitStatus == 0)) {
                const std::string said = OneLine(ReadText(runDir / "view.txt"));
                record.page = "failed: fsexport-view ended with " + DescribeEnd(v) +
                              (said.empty() ? "" : ": " + said);
            } else if (::rename((runDir / "page.html").c_str(),
                                (out / (job.dataId + ".html")).c_str()) != 0) {
                record.page = "failed: cannot put the page at " +
                              (out / (job.dataId + ".html")).string() + ": " + std::strerror(errno);
            } else {
                record.page = "ok";
            }
        }
    }
    return finish();
}

}  // namespace fsx::batch
