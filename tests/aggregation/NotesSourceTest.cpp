#include <gtest/gtest.h>

#include <string>

#include "framework/cp932/Cp932.h"
#include "host/HostSetup.h"
#include "host/TaskMemory.h"
#include "src/aggregation/StatementAggregator.h"
#include "tests/aggregation/HostFixture.h"

namespace {

using fsx::test::DataSet;
using fsx::test::UseStore;
using nlohmann::json;

json WithTexts(const json& texts, const json& faults = json::object()) {
    json dataSet = DataSet(json::array());
    dataSet["texts"] = texts;
    dataSet["faults"] = faults;
    return dataSet;
}

// Keyed by the kind number that ReadStoredText takes, written as a string. Disp=257 is 0x101, and
// its flag is still expected to be 1.
const json kTexts = {
    {"0", "Note=3\r\n"},
    {"100",
     "InputMode = 1\r\n[Note_01]\r\nDisp=1\r\n[Note_02]\r\nDisp=0\r\n[Note_03]\r\nDisp=257\r\n"},
    {"1000", "&lt;ID&gt;01\r\n重要な会計方針 A&amp;B\r\n"}};

TEST(NotesSource, ReadsTheThreeTexts) {
    UseStore(WithTexts(kTexts));
    StatementAggregator aggregator;
    EXPECT_EQ(aggregator.IsInputModeOn(), 1);
    EXPECT_EQ(aggregator.IsNoteOn(), 1);
    NoteDisplayFlags flags{};
    aggregator.ReadNoteDisplayFlags(flags);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    for (std::size_t i = 3; i < flags.size(); ++i) EXPECT_EQ(flags[i], 0) << i;
    std::string text = "old";
    EXPECT_EQ(aggregator.ReadNoteText(text), 1);
    EXPECT_EQ(text, fsx::cp932::FromUtf8("&lt;ID&gt;01\r\n重要な会計方針 A&amp;B\r\n"));
    // The old line must be gone afterwards. ReadNoteText leaves the entities as stored;
    // BuildNoteLines turns &lt;ID&gt;01 into <ID>01, and the final line break adds no empty line.
    NoteLines lines{"stale"};
    BuildNoteLines(text, lines);
    EXPECT_EQ(lines, (NoteLines{"<ID>01", fsx::cp932::FromUtf8("重要な会計方針 A&B")}));
    EXPECT_EQ(fsx::host::OutstandingTaskMemoryBlocks(), 0u);
}

TEST(NotesSource, SwitchesOff) {
    struct Case {
        const char* what;
        json texts;
        int inputMode;
        int note;
    };
    // Both switches come back as 0 or 1, not as the stored number: InputMode=2 gives 1 and
    // InputMode=-1 gives 0. An empty value, a missing key and a missing text all count as off.
    const Case cases[] = {
        {"both on", {{"0", "Note=1"}, {"100", "InputMode=2"}}, 1, 1},
        {"input mode 0", {{"0", "Note=1"}, {"100", "InputMode=0\r\n"}}, 0, 1},
        {"input mode -1", {{"0", "Note=1"}, {"100", "InputMode=-1\r\n"}}, 0, 1},
        {"empty values", {{"0", "Note="}, {"100", "InputMode=\r\n"}}, 0, 0},
        {"keys missing", {{"0", "X=1"}, {"100", "[Note_01]\r\nDisp=1"}}, 0, 0},
        {"texts missing", json::object(), 0, 0},
        {"empty texts", {{"0", ""}, {"100", ""}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseStore(WithTexts(c.texts));
        StatementAggregator aggregator;
        EXPECT_EQ(aggregator.IsInputModeOn(), c.inputMode);
        EXPECT_EQ(aggregator.IsNoteOn(), c.note);
    }
}

TEST(NotesSource, TextsTheHostDoesNotDeliver) {
    struct Case {
        const char* what;
        json texts;
        json faults;
    };
    const Case cases[] = {
        {"missing", json::object(), json::object()},
        {"failing reads", kTexts, {{"texts", {{"0", 4}, {"100", 4}, {"1000", 4}}}}},
        // The host hands out the block with its failure; it is released, never read.
        {"failing reads with a block",
         kTexts,
         {{"texts", {{"0", 2}, {"100", 2}, {"1000", 2}, {"with_buffer", true}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseStore(WithTexts(c.texts, c.faults));
        StatementAggregator aggregator;
        EXPECT_EQ(aggregator.IsInputModeOn(), 0);
        EXPECT_EQ(aggregator.IsNoteOn(), 0);
        NoteDisplayFlags flags{};
        // 6 is neither flag value, so a flag that was written, even with 0, would show.
        flags.fill(6);
        aggregator.ReadNoteDisplayFlags(flags);
        for (unsigned char f : flags) EXPECT_EQ(f, 6);
        std::string text = "old";
        // A text that cannot be read still returns 1 here and empties the string, whereas
        // ReadStoredText reports 0 for the same kind.
        EXPECT_EQ(aggregator.ReadNoteText(text), 1);
        EXPECT_EQ(text, "");
        // A non-null marker, never dereferenced, that proves the failing call stores null itself.
        unsigned char* block = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(aggregator.ReadStoredText(1000, &block), 0);
        EXPECT_EQ(block, nullptr);
        // Every block that the host handed out has been released.
        EXPECT_EQ(fsx::host::OutstandingTaskMemoryBlocks(), 0u);
    }
}

TEST(NotesSource, ReadStoredTextHandsOutTheBlock) {
    UseStore(WithTexts(kTexts));
    StatementAggregator aggregator;
    unsigned char* block = nullptr;
    ASSERT_EQ(aggregator.ReadStoredText(0, &block), 1);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(block), "Note=3\r\n");
    // The caller owns the block. The pointer keeps its old address after this, so the null check
    // below shows that the next call overwrote it.
    CoTaskMemFree(block);
    // A kind the host does not keep.
    EXPECT_EQ(aggregator.ReadStoredText(7, &block), 0);
    EXPECT_EQ(block, nullptr);
}

}  // namespace
