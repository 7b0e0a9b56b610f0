// The report's share of the progress window: the overall bar moves through base..base+100 after
// "SYSTEM", base+100..base+200 after "BASIC" and base+200..1000 after "DATA".
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "framework/cp932/Cp932.h"
#include "framework/script/ScriptSession.h"
#include "host/Records.h"
#include "src/aggregation/Progress.h"
#include "src/dialogs/ProgressWindow.h"
#include "src/report/ReportWriter.h"
#include "src/resources/DialogTemplates.h"
#include "tests/report/ReportFixture.h"

namespace fsx::report::test {
namespace {

class ReportProgress : public ReportTest {
  protected:
    ReportProgress() : session_("") {
        fsx::resources::RegisterDialogTemplates();
        EXPECT_TRUE(window.Create(ProgressWindow::IDD));
        window.ShowWindow(SW_SHOW);
        window.Reset();
        writer.progress = &window;
        writer.ownerWindow = window.GetSafeHwnd();
        writer.SetProgressBase(500);
    }

    // The percentages the caption showed, in order (a repeated caption is not recorded).
    std::vector<std::string> Captions() {
        std::vector<std::string> texts;
        for (const std::string& line : session_.TranscriptLines()) {
            auto event = nlohmann::json::parse(line);
            if (event["event"] == "caption") {
                texts.push_back(event["text"]);
            }
        }
        return texts;
    }

    static std::vector<std::string> Percentages(int from, int to) {
        std::vector<std::string> texts;
        for (int p = from; p <= to; ++p) {
            texts.push_back("集計中 " + std::to_string(p) + "％");
        }
        return texts;
    }

    fsx::framework::script::ScriptSession session_;
    ProgressWindow window;
    StDATAINFO info{};
};

TEST_F(ReportProgress, WholeReportMovesTheBarFromBaseToTheEnd) {
    ASSERT_EQ(writer.WriteReport(folder.Windows("out.xml").c_str(), 3, &info), 1);
    // Three ranges, each with its first position: 101 + 101 + 301 moves from 0.
    EXPECT_EQ(window.overallBar.GetPos(), 503);
    EXPECT_EQ(window.detailBar.GetPos(), 5);
    EXPECT_EQ(Captions(), Percentages(50, 100));
}

TEST_F(ReportProgress, FailedSectionStopsTheBar) {
    ASSERT_EQ(writer.WriteReport(folder.Windows("out.xml").c_str(), 3, nullptr), 0);
    EXPECT_EQ(window.overallBar.GetPos(), 101);  // only "SYSTEM" was written
    EXPECT_EQ(Captions(), Percentages(50, 60));
}

// The calls in order, a run of sweeps as one "S".
class RecordingProgress : public Progress {
  public:
    void Reset() override { calls.push_back("R"); }
    void Advance(short from, short to) override {
        calls.push_back("A " + std::to_string(from) + "-" + std::to_string(to));
    }
    void Sweep() override {
        if (calls.empty() || calls.back() != "S") calls.push_back("S");
    }
    std::vector<std::string> calls;
};

TEST_F(ReportTest, ProgressCallsWithoutAWindow) {
    RecordingProgress progress;
    writer.progress = &progress;
    writer.SetProgressBase(500);
    StDATAINFO info{};
    // Sweeps while each part is written and between the parts, each part's range when it is
    // done, one sweep before the closing tag; never a reset.
    ASSERT_EQ(writer.WriteReport(folder.Windows("out.xml").c_str(), 3, &info), 1);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"S", "A 500-600", "S", "A 600-700", "S",
                                                        "A 700-1000", "S"}));

    // A part that fails ends the calls: the sweep before "BASIC", no range for it.
    progress.calls.clear();
    ASSERT_EQ(writer.WriteReport(folder.Windows("out.xml").c_str(), 3, nullptr), 0);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"S", "A 500-600", "S"}));
}

}  // namespace
}  // namespace fsx::report::test
