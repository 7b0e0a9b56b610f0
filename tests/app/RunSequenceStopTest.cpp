// A run that is ended from outside while it works (a signal in the terminal): the work stops at
// its next step, the old report and the remembered settings stay as they were, the progress
// window closes without a message, and the host hears that the run failed. Once the report is
// in place, the run has succeeded, whatever comes after.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/Events.h"
#include "framework/PathMapping.h"
#include "framework/Win32Files.h"
#include "framework/WindowModel.h"
#include "framework/cp932/Cp932.h"
#include "framework/script/ScriptSession.h"
#include "host/HostSetup.h"
#include "src/app/LinkApp.h"
#include "src/resources/DialogTemplates.h"
#include "store/CompanyStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using fsx::framework::DialogWindow;
using fsx::framework::Session;

// SetUp writes this and Report() reads it back, both in binary mode, so the CR LF stays as it is
// and an untouched report compares equal byte for byte.
constexpr const char* kOldReport = "the report of an earlier run\r\n";

// Ends the run from outside at the first caption of the progress window that reads `at`, or
// when the window ends (`at` empty).
class Interrupter : public fsx::framework::EventObserver {
  public:
    // The caption comes in as UTF-8 and is turned into CP932 once, because Title() is compared
    // with it in that encoding. A literal passed on unconverted would not match the Japanese
    // captions, and the run would finish without an interruption.
    Interrupter(Session& session, const std::string& atUtf8)
        : session_(session), at_(fsx::cp932::FromUtf8(atUtf8)) {
        session_.AddObserver(this);
    }
    // The observer holds a reference to the session and must go first. In Run it is declared after
    // the session, so it is destroyed before it.
    ~Interrupter() override { session_.RemoveObserver(this); }
    void CaptionChanged(const DialogWindow& d) override {
        if (!at_.empty() && d.Title() == at_) session_.Interrupt("SIGTERM");
    }
    void DialogEnded(const DialogWindow& d, int) override {
        // The check on 131 keeps other windows out: the conditions dialog ends earlier in the same
        // run, and an interruption there would stop the run before any report is written.
        if (at_.empty() && d.TemplateId() == 131) session_.Interrupt("SIGTERM");
    }

  private:
    Session& session_;
    std::string at_;
};

struct Outcome {
    BOOL completed = FALSE;
    // -1 is neither of the codes the tests expect (0 for success, 2 for a stopped run), so a
    // result that was never filled in cannot pass for one of them.
    std::int32_t resultCode = -1;
    std::vector<Json> events;
};

class RunSequenceStop : public ::testing::Test {
  protected:
    void SetUp() override {
        fsx::resources::RegisterDialogTemplates();
        // Taken before the test's own path mapping is set up, since it must be a path that
        // TearDown can use once that mapping is gone.
        previous_ = fsx::platform::Paths().CurrentDirectory();
        dir_ = std::make_unique<fsx::testing::TempDir>("fsx-runstop");
        root_ = dir_->Path();
        fs::create_directories(root_ / "out");
        fs::create_directories(root_ / "settings");
        fsx::platform::PathMapping mapping;
        mapping.SetProgramPath(root_ / "FsExportStd");
        paths_ = std::make_unique<fsx::platform::ScopedPathMapping>(std::move(mapping));
        std::ofstream(root_ / "QuorvinDef.ini", std::ios::binary) << "[ProgramLevel]\r\nQR57=1\r\n";
        std::ofstream(root_ / "out" / "report.xml", std::ios::binary) << kOldReport;

        Json accounts = Json::array();
        // The accounts get the keys 1110000 to 1110049, and the first debit figure grows by 10000
        // each time, from 0 to 490000.
        for (int i = 0; i < 50; ++i) {
            accounts.push_back(
                {{"key", 1110000 + i},
                 {"name", "現金" + std::to_string(i)},
                 {"side", 1},
                 {"code", "0x80880100"},
                 {"debit_a", Json::array({10000 * i, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}});
        }
        // Host folder 1 is the settings folder, given as a Windows path with a closing backslash.
        // The remembered settings go there: the first test expects it to stay empty, the second
        // looks for FsExportStd.env in it.
        const Json document = {
            {"format", "fsexport-store"},
            {"version", 1},
            {"current_user", "U001"},
            {"users", Json::array({{{"id", "U001"}, {"selected", Json::array({1, 1})}}})},
            {"host", {{"folders", {{"1", Windows(root_ / "settings") + "\\"}}}}},
            {"data_sets", Json::array({{{"data_id", "D0001"},
                                        {"data_no", 1},
                                        {"company_name", "株式会社テスト工業"},
                                        {"period_start", 20250401},
                                        {"period_end", 20260331},
                                        {"accounts", accounts}}})}};
        const auto faults = fsx::store::ImportDocument(document.dump(), (root_ / "s.db").string());
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on an empty list. A failure here also keeps the test body from running.
        ASSERT_TRUE(faults.empty()) << faults.front();
        fsx::host::Configure({(root_ / "s.db").string(), std::nullopt});
    }
    void TearDown() override {
        // The order matters: the mapping goes first, then the process leaves the test folder, and
        // the folder itself is dropped last, after the host has been reset away from the database
        // in it.
        paths_.reset();
        SetCurrentDirectoryA(previous_.c_str());
        fsx::host::Reset();
        dir_.reset();
    }

    static std::string Windows(const fs::path& p) {
        return fsx::platform::Paths().ToWindows(p).value_or("");
    }

    // Started by the host with the output path (replaced without a question); F12 runs.
    Outcome Run(const std::string& interruptAt) {
        fsx::framework::script::ScriptSession session("key F12\n");
        Interrupter interrupter(session.GetSession(), interruptAt);
        // The first three numbers are the host's window, message and wparam. They come back in the
        // post event that ends a run.
        const std::string commandLine = "2360,32868,3," + Windows(root_ / "out" / "report.xml");
        Outcome outcome;
        {
            // The application lives only in this block, so it is gone before the transcript is
            // read. The command line is declared outside it because m_lpCmdLine points into that
            // string's buffer.
            LinkApp app;
            app.m_lpCmdLine = commandLine.c_str();
            outcome.completed = app.InitInstance();
            app.ExitInstance();
            outcome.resultCode = app.resultCode;
        }
        for (const std::string& line : session.TranscriptLines())
            outcome.events.push_back(Json::parse(line));
        return outcome;
    }

    std::string Report() const {
        // A missing file gives an empty string, so comparing with the old report also catches a
        // report that was deleted.
        std::ifstream in(root_ / "out" / "report.xml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Listing(const fs::path& folder) const {
        std::vector<std::string> names;
        // The order of directory entries is not specified. The callers compare with one name or
        // none; a longer list would have to be sorted first.
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Counts the events that hold every key of `like` with an equal value; further keys in the
    // event do not matter.
    static int Count(const Outcome& o, const Json& like) {
        int n = 0;
        for (const Json& e : o.events) {
            bool all = true;
            // contains() has to come first: the event is const, and looking up a missing key in a
            // const object is not allowed.
            for (const auto& [key, value] : like.items())
                all = all && e.contains(key) && e[key] == value;
            n += all ? 1 : 0;
        }
        return n;
    }

    std::string previous_;
    std::unique_ptr<fsx::testing::TempDir> dir_;
    fs::path root_;
    std::unique_ptr<fsx::platform::ScopedPathMapping> paths_;
};

TEST_F(RunSequenceStop, StoppedWhileItWorksTheOldReportStays) {
    // 35 %: the aggregation is about to read the figures; 65 %: the report is half written.
    for (const char* at : {"集計中 35％", "集計中 65％"}) {
        SCOPED_TRACE(at);
        // Both passes use the same folders, so the second starts from what the first left behind.
        const Outcome o = Run(at);
        EXPECT_FALSE(o.completed);
        EXPECT_EQ(o.resultCode, 2);
        EXPECT_EQ(Report(), kOldReport);
        // A half-written report under another name would show up here as a second entry.
        EXPECT_EQ(Listing(root_ / "out"), std::vector<std::string>{"report.xml"});
        EXPECT_TRUE(Listing(root_ / "settings").empty());  // nothing remembered
        EXPECT_EQ(Count(o, {{"event", "messagebox"}}), 0);
        EXPECT_EQ(Count(o, {{"event", "end"}, {"window", 131}, {"code", 1}}), 1);
        ASSERT_FALSE(o.events.empty());
        // The post is the last event, and its lparam carries the result code 2 checked above.
        EXPECT_EQ(o.events.back(), Json::parse(R"({"event":"post","hwnd":2360,"message":32868,
                                                   "wparam":3,"lparam":2})"));
    }
}

TEST_F(RunSequenceStop, AfterTheReportIsInPlaceTheRunHasSucceeded) {
    // Here the interruption comes when window 131 ends. The information box and the post with 0
    // still follow, so the late signal changes nothing.
    const Outcome o = Run("");
    EXPECT_TRUE(o.completed);
    EXPECT_EQ(o.resultCode, 0);
    EXPECT_NE(Report().find("</REPORT>"), std::string::npos);
    EXPECT_TRUE(fs::exists(root_ / "settings" / "FsExportStd.env"));
    EXPECT_EQ(Count(o, {{"event", "messagebox"}, {"icon", "information"}}), 1);
    EXPECT_EQ(o.events.back()["lparam"], 0);
}

}  // namespace
