/*
 * Runs the application's lookups of the selected data set and its consumption tax against a real
 * store file. Open writes a JSON document into a store, points the host at it and initiates the
 * connection; a test calls it before using LinkApp. Output records are filled with a byte pattern
 * first, so each test can tell a written record from an untouched one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/ClAccConnect.h"
#include "host/HostSetup.h"
#include "src/app/LinkApp.h"
#include "store/CompanyStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A store made from a small document, opened through the host connection.
class CompanyData : public ::testing::Test {
  protected:
    // Runs before the fixture's members are destroyed, so the host lets go while the temporary
    // folder still exists.
    void TearDown() override { fsx::host::Reset(); }

    // Both arguments are pasted into the document as raw JSON: selected is a whole array, dataSets
    // the comma-separated objects without their brackets.
    void Open(const std::string& selected, const std::string& dataSets) {
        store_ = dir_.File("company.db");
        const std::string document = R"({"format": "fsexport-store", "version": 1,
            "current_user": "U001", "users": [{"id": "U001", "selected": )" +
                                     selected + R"(}], "data_sets": [)" + dataSets + "]}";
        const auto faults = fsx::store::ImportDocument(document, store_);
        ASSERT_TRUE(faults.empty()) << faults.front();
        fsx::host::Configure({store_, std::nullopt});
        ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    }

    static std::string DataSet(const std::string& id, int number, const std::string& name,
                               const std::string& extra = "") {
        return R"({"data_id": ")" + id + R"(", "data_no": )" + std::to_string(number) +
               R"(, "company_name": ")" + name +
               R"(", "period_start": 20250401, "period_end": 20260331)" + extra + "}";
    }

    fsx::testing::TempDir dir_;
    std::string store_;
};

// The second selected number decides: 7 matches nothing, 5 matches two sets, and the earlier one
// in the document wins.
TEST_F(CompanyData, FirstDataSetWithTheSelectedNumber) {
    Open("[7, 5]", DataSet("D3", 3, "Three") + "," + DataSet("D5A", 5, "Five A") + "," +
                       DataSet("D5B", 5, "Five B"));
    LinkApp app;
    StDATAINFO record;
    std::memset(&record, 0xFF, sizeof record);
    EXPECT_EQ(app.FindSelectedDataSet(&record), 1);
    EXPECT_STREQ(record.dataId, "D5A");
    EXPECT_EQ(record.dataNo, 5);
    EXPECT_STREQ(record.companyName, "Five A");
    EXPECT_EQ(record.periodStart, 20250401);
    EXPECT_EQ(record.periodEnd, 20260331);

    // The data-set object is fetched once and kept.
    ClSetData* const object = app.dataSetObject;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(app.FindSelectedDataSet(&record), 1);
    EXPECT_EQ(app.dataSetObject, object);
    EXPECT_STREQ(record.dataId, "D5A");
}

// Number 1 exists but is only the first selected number, and the set with id D9 carries number 8,
// so neither counts as a match for 9. The record is cleared all the same.
TEST_F(CompanyData, NoMatchLeavesTheRecordZeroed) {
    Open("[1, 9]", DataSet("D1", 1, "One") + "," + DataSet("D9", 8, "Eight"));
    LinkApp app;
    StDATAINFO record;
    std::memset(&record, 0xFF, sizeof record);
    EXPECT_EQ(app.FindSelectedDataSet(&record), 0);
    const StDATAINFO zero{};
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);
}

TEST_F(CompanyData, ConsumptionTaxOfTheDataSet) {
    Open("[1, 2]", DataSet("D1", 1, "One", R"(, "consumption_tax": 0)") + "," +
                       DataSet("D2", 2, "Two", R"(, "consumption_tax": 1)"));
    LinkApp app;
    StSHOHIZEIINFO tax;
    std::memset(&tax, 0xEE, sizeof tax);
    // The id passed in picks the data set, not the selection: D1 is read below although number 2
    // is selected.
    EXPECT_EQ(app.ReadConsumptionTax(&tax, "D2"), 1);
    EXPECT_NE(tax.TaxByte(), 0);
    EXPECT_EQ(app.ReadConsumptionTax(&tax, "D1"), 1);
    EXPECT_EQ(tax.TaxByte(), 0);
}

TEST_F(CompanyData, FailedConsumptionTaxReadLeavesTheRecord) {
    Open("[1, 1]",
         DataSet("D1", 1, "One", R"(, "consumption_tax": 1, "faults": {"consumption_tax": 3})"));
    LinkApp app;
    StSHOHIZEIINFO tax;
    std::memset(&tax, 0xEE, sizeof tax);
    EXPECT_EQ(app.ReadConsumptionTax(&tax, "D1"), 0);
    // Unlike the data set lookup, which zeroes its record when nothing matches, a failed tax read
    // must leave every word as it was.
    for (std::uint32_t word : tax.word) EXPECT_EQ(word, 0xEEEEEEEEu);
}

}  // namespace
