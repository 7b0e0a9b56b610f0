// fsexport-batch: exports every data set of a company store, one run of the program each, in
// parallel, checks every report and writes a summary (tools/batch/BatchOptions.h has the
// options, BatchRun.h what one data set goes through).
//
// Exit status: 0 every data set written and checked, 1 any not (or the store, the folder or the
// summary could not be used), 2 bad usage.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "store/CompanyStore.h"
#include "store/StoreError.h"
#include "tools/batch/BatchOptions.h"
#include "tools/batch/BatchPlan.h"
#include "tools/batch/BatchRun.h"
#include "tools/batch/Progress.h"
#include "tools/batch/Summary.h"

namespace {

namespace fs = std::filesystem;
using namespace fsx::batch;

// Counts SIGINT and SIGTERM together and never goes down: from 1 on the workers claim no further
// job, from 2 on the main loop ends the running children.
std::atomic<int> interruptions{0};

// A signal handler may do very little, so this one just counts; locking, printing and killing are
// left to the loop in main.
extern "C" void OnInterrupt(int) { interruptions.fetch_add(1); }

int Fail(int status, const std::string& why) {
    std::fprintf(stderr, "fsexport-batch: %s\n", why.c_str());
    return status;
}

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The processes of the runs now going, so that a second Ctrl+C can end them.
class RunningChildren {
  public:
    // Add and EndAll share the mutex, so no child slips between them: one added earlier is in
    // pids_ when EndAll walks it, one added later sees ending_ and is signalled here. The negative
    // pid addresses the process group of that number, so the child must lead its own group.
    void Add(pid_t pid) {
        std::lock_guard<std::mutex> lock(mutex_);
        pids_.insert(pid);
        if (ending_) ::kill(-pid, SIGTERM);
    }
    // Once erased, the pid is out of EndAll's reach, which matters because the system may later
    // give the number to another process.
    void Remove(pid_t pid) {
        std::lock_guard<std::mutex> lock(mutex_);
        pids_.erase(pid);
    }
    void EndAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        for (pid_t pid : pids_) ::kill(-pid, SIGTERM);
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return pids_.size();
    }

  private:
    std::mutex mutex_;
    std::set<pid_t> pids_;
    bool ending_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    BatchOptionsResult parsed = ParseBatchOptions(args);
    if (!parsed.options) return Fail(2, parsed.error + " (see --help)");
    const BatchOptions& options = *parsed.options;
    if (options.help) {
        std::printf("%s", BatchUsage().c_str());
        return 0;
    }

    fsx::store::Document store;
    try {
        store = fsx::store::ReadStore(options.storePath);
    } catch (const fsx::store::StoreError& e) {
        return Fail(1, std::string("cannot read the company store ") + e.what());
    }
    Plan plan = MakePlan(store, options);
    if (!plan.error.empty()) return Fail(2, plan.error + " (see --only)");
    std::error_code ec;
    fs::create_directories(options.outDir, ec);
    if (ec || !fs::is_directory(options.outDir)) {
        return Fail(1, "cannot make the folder " + options.outDir +
                           (ec ? ": " + ec.message() : ": a file is in the way"));
    }
    const std::string storePath = fs::absolute(options.storePath).string();
    // Linux gives the path of the running binary here, so the tools are looked for beside it
    // whatever the working directory or the name used to start it.
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    const Tools tools = ToolsBeside(fs::path(self).parent_path().string(), options.edition);
    if (::access(tools.program.c_str(), X_OK) != 0) {
        return Fail(
            1, "there is no " + options.edition + " beside fsexport-batch (" + tools.program + ")");
    }
    if (auto folder = store.host.folders.find(1);
        folder != store.host.folders.end() && !folder->second.empty()) {
        std::fprintf(stderr,
                     "fsexport-batch: warning: the store names the settings folder %s: every run "
                     "remembers its settings there, not in its own run folder\n",
                     folder->second.c_str());
    }

    // The zeroed flags keep the handler installed after the first signal, which the second Ctrl+C
    // needs.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    const std::string started = LocalTime();
    const auto began = std::chrono::steady_clock::now();
    const std::size_t total = plan.jobs.size();
    Progress progress(total, ::isatty(2) == 1, stderr);
    // Sized before the threads start, and each slot is written by the one worker that claimed its
    // index, so no lock is needed; main reads them after the joins. ran holds char, not bool,
    // because vector<bool> packs neighbours into shared words that two threads must not write at
    // once.
    std::vector<RunRecord> records(total);
    std::vector<char> ran(total, 0);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> active{0};
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    RunningChildren children;
    const ChildWatch watch{[&](pid_t pid) { children.Add(pid); },
                           [&](pid_t pid) { children.Remove(pid); }};

    const std::size_t workers = std::min<std::size_t>(options.jobs, total);
    // Set before the first thread starts, since a worker may finish and count itself down at once.
    active = workers;
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            while (interruptions.load() == 0) {
                // fetch_add hands each index to one worker. With 3 jobs, 2 workers and no
                // interruption, each worker also draws one index past the end, so next stops at 5.
                // A job once claimed is run even if a signal arrives right after.
                const std::size_t i = next.fetch_add(1);
                if (i >= total) break;
                records[i] = RunJob(plan.jobs[i], options, tools, storePath, watch);
                ran[i] = 1;
                const RunRecord& r = records[i];
                const bool good = r.Good(options.html);
                std::string detail = r.outcome == "written" ? "check " + r.check : r.message;
                if (options.html && r.outcome == "written") detail += ", page " + r.page;
                progress.Finished(plan.jobs[i].dataId, r.outcome, detail, good);
            }
            // Counting down under the mutex keeps main from testing active, missing the notice and
            // then going to sleep.
            std::lock_guard<std::mutex> lock(doneMutex);
            --active;
            doneSignal.notify_all();
        });
    }
    bool stopNoted = false, endNoted = false;
    {
        std::unique_lock<std::mutex> lock(doneMutex);
        while (active > 0) {
            // A signal does not notify the condition variable, so the timeout is what lets this
            // loop see interruptions and refresh the progress while runs are going. Two signals
            // inside one interval take both branches below in the same pass.
            doneSignal.wait_for(lock, std::chrono::milliseconds(250));
            const int n = interruptions.load();
            if (n >= 1 && !stopNoted) {
                stopNoted = true;
                progress.Note(
                    "stopping: no further runs start, the running ones end (Ctrl+C again ends "
                    "them)");
            }
            if (n >= 2 && !endNoted) {
                endNoted = true;
                progress.Note("ending the running runs");
                children.EndAll();
            }
            progress.Tick();
        }
    }
    for (std::thread& t : threads) t.join();
    progress.Close();

    // Rows follow the order of the plan, not the order in which the runs ended. Jobs never claimed
    // are left out and counted as notStarted.
    std::vector<SummaryRow> rows;
    for (std::size_t i = 0; i < total; ++i)
        if (ran[i]) rows.push_back({plan.jobs[i], records[i]});
    SummaryInfo info;
    info.store = options.storePath;
    info.edition = options.edition;
    info.started = started;
    info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    info.html = options.html;
    info.notStarted = total - rows.size();
    std::string error;
    if (!WriteSummary(options.outDir, rows, info, error))
        return Fail(1, "cannot write the summary: " + error);
    std::size_t good = 0;
    for (const SummaryRow& r : rows) good += r.record.Good(options.html);
    std::fprintf(stderr,
                 "fsexport-batch: %zu of %zu data sets written and checked%s; %s/summary.html\n",
                 good, total, info.notStarted > 0 ? " (stopped)" : "", options.outDir.c_str());
    // Data sets not started count against the result: with 10 planned and 8 run, all of them good,
    // good is 8 and the status is 1.
    return good == total ? 0 : 1;
}
