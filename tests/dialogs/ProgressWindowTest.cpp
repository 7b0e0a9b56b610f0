// The progress window driven as a run drives it, checked in the transcript and in its bars.
#include <gtest/gtest.h>

#include "framework/script/ScriptSession.h"
#include "src/dialogs/ProgressWindow.h"
#include "tests/dialogs/TranscriptSupport.h"

using namespace fsx::dialogs::testing;

namespace {

std::vector<std::string> Captions(const std::vector<Json>& events) {
    std::vector<std::string> texts;
    for (const Json& e : EventsOf(events, "caption")) texts.push_back(e["text"]);
    return texts;
}

std::string Percent(int p) { return "集計中 " + std::to_string(p) + "％"; }

// Neighbouring ranges share their boundary and Advance counts both ends, so the seven ranges take
// 1007 steps on a scale of 1000.
TEST(ProgressWindow, SevenRangesOfARun) {
    fsx::framework::script::ScriptSession session("");
    ProgressWindow window;
    ASSERT_TRUE(window.Create(ProgressWindow::IDD));
    window.ShowWindow(SW_SHOW);
    window.Reset();
    EXPECT_EQ(window.overallBar.GetPos(), 0);

    // 0 to 100 inclusive is 101 steps, hence position 101.
    window.Advance(0, 100);
    EXPECT_EQ(window.overallBar.GetPos(), 101);
    EXPECT_EQ(window.detailBar.GetPos(), 5) << "every sweep ends full";
    int low = 0, high = 0;
    window.detailBar.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 5);
    window.Advance(100, 300);
    window.Advance(300, 400);
    window.Advance(400, 500);
    // 101 + 201 + 101 + 101 steps make 504.
    EXPECT_EQ(window.overallBar.GetPos(), 504);
    window.Advance(500, 600);
    window.Advance(600, 700);
    window.Advance(700, 1000);
    // 504 + 101 + 101 + 301 would be 1007; the position is held at the upper limit.
    EXPECT_EQ(window.overallBar.GetPos(), 1000) << "the bar stops at its end";
    window.Close();

    // Read after Close, because the end event checked below carries the final bar positions.
    const auto events = ParseTranscript(session.TranscriptLines());
    // Each percentage once, in order: a repeated caption writes nothing.
    std::vector<std::string> expected;
    // A caption belongs to each multiple of 10 and shows a tenth of it: 0 gives 0, 1000 gives 100.
    // A boundary such as 300 is passed twice but yields 30 once.
    for (int p = 0; p <= 100; ++p) expected.push_back(Percent(p));
    EXPECT_EQ(Captions(events), expected);
    const auto ends = EventsOf(events, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["window"], 131);
    EXPECT_EQ(ends[0]["code"], 1);
    EXPECT_EQ(ends[0]["bars"]["1016"], 1000);
    EXPECT_EQ(ends[0]["bars"]["1017"], 5);
}

TEST(ProgressWindow, CaptionOnlyAtTenthPositionsAndNothingForAnEmptyRange) {
    fsx::framework::script::ScriptSession session("");
    ProgressWindow window;
    ASSERT_TRUE(window.Create(ProgressWindow::IDD));
    window.ShowWindow(SW_SHOW);
    window.Reset();

    window.Advance(11, 19);  // no multiple of 10
    // 11 to 19 inclusive is nine steps.
    EXPECT_EQ(window.overallBar.GetPos(), 9);
    window.Advance(30, 29);  // to before from: nothing
    EXPECT_EQ(window.overallBar.GetPos(), 9);
    // Equal ends are still one step: the bar goes from 9 to 10 and, 500 being a multiple of 10,
    // the caption shows 50 percent.
    window.Advance(500, 500);
    EXPECT_EQ(window.overallBar.GetPos(), 10);

    // A sweep starts empty again: a bar left in the middle is reset first.
    window.detailBar.SetPos(3);
    window.Sweep();
    EXPECT_EQ(window.detailBar.GetPos(), 5);

    const auto events = ParseTranscript(session.TranscriptLines());
    // The single caption also shows that neither Reset nor Sweep writes one.
    EXPECT_EQ(Captions(events), std::vector<std::string>{Percent(50)});
}

TEST(ProgressWindow, ResetSetsTheScale) {
    fsx::framework::script::ScriptSession session("");
    ProgressWindow window;
    ASSERT_TRUE(window.Create(ProgressWindow::IDD));
    // A position other than 0 beforehand, so that the 0 read after Reset must come from Reset.
    window.overallBar.SetPos(40);
    window.Reset();
    int low = -1, high = -1;
    window.overallBar.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1000);
    EXPECT_EQ(window.overallBar.GetPos(), 0);
    window.overallBar.StepIt();
    EXPECT_EQ(window.overallBar.GetPos(), 1) << "step 1";
}

}  // namespace
