// Which data sets a batch runs, with which months, and which it decides about beforehand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"
#include "tools/batch/BatchPlan.h"

namespace fsx::batch {
namespace {

// The pair is the first and the last calendar month, so the second may be smaller: April 2025 to
// March 2026 gives 4 and 3, a run across the turn of the year.
TEST(BatchPlan, WholeYearInTheHostsMonths) {
    EXPECT_EQ(WholeYearMonths(20250401, 20260331), std::make_pair(4, 3));
    EXPECT_EQ(WholeYearMonths(20250101, 20251231), std::make_pair(1, 12));
    // Closing on the 20th: the 21st of April belongs to month 5.
    EXPECT_EQ(WholeYearMonths(20250421, 20260420), std::make_pair(5, 4));
    // Half a year is taken as it stands: 4 to 9, not stretched to twelve months.
    EXPECT_EQ(WholeYearMonths(20250401, 20250930), std::make_pair(4, 9));
}

// Letters outside ASCII and a dot at the end pass, while a leading dot, separators, blanks and the
// reserved word summary, in both spellings, are refused.
TEST(BatchPlan, OnlySafeDataIdsBecomeFileNames) {
    for (const char* good : {"D0001", "a.b-c_d", "事業所A", "x."})
        EXPECT_TRUE(IsSafeFileName(good)) << good;
    for (const char* bad : {"", ".", "..", ".hidden", "../x", "a/b", "a\\b", "a b", "a:b", "a*",
                            "tab\t", "summary", "Summary"})
        EXPECT_FALSE(IsSafeFileName(bad)) << bad;
}

store::DataSet Set(const std::string& id, std::int32_t no) {
    store::DataSet d;
    d.dataId = id;
    d.dataNo = no;
    d.periodStart = 20250401;
    d.periodEnd = 20260331;
    return d;
}

TEST(BatchPlan, DataSetsThatCannotRunAreDecidedBeforehand) {
    fsx::testing::TempDir dir;
    const std::filesystem::path out = dir.Path();
    // With overwrite left off, this leftover report is what makes D0003 skipped.
    std::ofstream(out / "D0003.xml") << "old";
    store::Document doc;
    doc.dataSets = {Set("D0001", 1), Set("D0002", 1), Set("a/b", 2), Set("D0003", 3),
                    Set("D0004", 4)};
    BatchOptions options;
    options.outDir = out.string();
    Plan plan = MakePlan(doc, options);
    ASSERT_EQ(plan.jobs.size(), 5u);
    // An empty verdict means the job is still to be run.
    EXPECT_FALSE(plan.jobs[0].verdict);
    EXPECT_EQ(plan.jobs[1].verdict, "failed");
    EXPECT_NE(plan.jobs[1].reason.find("data_no 1 also numbers D0001"), std::string::npos);
    EXPECT_EQ(plan.jobs[2].verdict, "failed");
    EXPECT_EQ(plan.jobs[3].verdict, "skipped");
    EXPECT_EQ(plan.jobs[4].startMonth, 4);
    EXPECT_EQ(plan.jobs[4].endMonth, 3);

    // D0003 now runs despite its old file, and the months given replace the 4 and 3 of its period.
    options.overwrite = true;
    options.months = std::make_pair(6, 9);
    options.only = {"D0003", "D0002"};
    plan = MakePlan(doc, options);
    ASSERT_EQ(plan.jobs.size(), 2u);
    EXPECT_EQ(plan.jobs[0].dataId, "D0002");    // the store's order
    EXPECT_EQ(plan.jobs[0].verdict, "failed");  // D0001 still comes first with its number
    EXPECT_FALSE(plan.jobs[1].verdict);
    EXPECT_EQ(plan.jobs[1].startMonth, 6);

    // An unknown id is an error of the whole plan, not a failed job.
    options.only = {"D0404"};
    EXPECT_EQ(MakePlan(doc, options).error, "the store has no data set D0404");
}

}  // namespace
}  // namespace fsx::batch
