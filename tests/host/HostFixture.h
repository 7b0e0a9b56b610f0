// A small company store for the host's tests, imported into a fresh directory, and a host that
// is reset before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/ClAccConnect.h"
#include "host/ClDataMgr.h"
#include "host/HostSetup.h"
#include "store/CompanyStore.h"
#include "tests/support/TempDir.h"

namespace fsx::testing {

// Two data sets that share data_no 5, one more with no texts; users with selections.
inline nlohmann::json SmallCompany() {
    return nlohmann::json::parse(R"({
      "format": "fsexport-store", "version": 1, "current_user": "U001",
      "users": [ { "id": "U001", "selected": [3, 5] }, { "id": "担当表", "selected": [4, 9] },
                 { "id": "U003", "selected": [1, 77] } ],
      "host": { "initiate": 0, "exp_sys_link": 1,
                "folders": { "0": "C:\\帳表\\出力\\", "1": "" } },
      "data_sets": [
        { "data_id": "D0009", "data_no": 9, "company_name": "株式会社ソ能表",
          "period_start": 20250101, "period_end": 20251231, "cost_report": 0, "interim": 1,
          "intro_month": 4, "companies_act_level": 1, "consumption_tax": 1,
          "accounts": [ { "key": 90000, "name": "現金", "side": 1, "code": "0x80880100" } ],
          "texts": { "0": "Note=0\r\n" } },
        { "data_id": "D0005", "data_no": 5, "company_name": "株式会社サンプル製作所",
          "period_start": 20250401, "period_end": 20260331, "cost_report": 1, "interim": 0,
          "intro_month": 99, "companies_act_level": 0, "consumption_tax": 0,
          "accounts": [
            { "key": 1110000, "name": "現金", "side": 1, "code": "0x80880100",
              "debit_a": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15],
              "credit_a": [-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12,-13,-14,-15],
              "debit_b": [100,0,0,0,0,0,0,0,0,0,0,0,0,0,9223372036854775807],
              "credit_b": [-9223372036854775808,0,0,0,0,0,0,0,0,0,0,0,0,0,7] },
            { "key": -20000, "name": "【仮】ｿﾌﾄｳｪｱ表示能力ソ", "total_name": "合計（　）",
              "row_kind": -1, "side": 255, "code": 4294967295 },
            { "key": 2147483647, "name": "流動資産", "row_kind": 2, "side": 1, "code": "0x80880000" } ],
          "texts": { "0": "Note=1\r\n", "100": "InputMode=1\r\n[Note_01]\r\nDisp=1\r\n",
                     "1000": "<ID>1060010</ID>\r\n&amp;表ソ\r\n", "7": "" } },
        { "data_id": "D0006", "data_no": 5, "company_name": "二番目",
          "period_start": 20250401, "period_end": 20260331 } ]
    })");
}

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override { fsx::host::Reset(); }
    void TearDown() override {
        EXPECT_EQ(fsx::host::OutstandingTaskMemoryBlocks(), 0u) << "a text block was not freed";
        fsx::host::Reset();
    }

    // Imports the document and configures the host to read it.
    std::string UseStore(const nlohmann::json& document,
                         std::optional<std::string> user = std::nullopt) {
        const std::string path = dir_.File("company.db");
        // The host lets go of an earlier store first: Windows refuses to replace a file that
        // is open.
        fsx::host::Reset();
        const auto faults = fsx::store::ImportDocument(document.dump(), path);
        EXPECT_TRUE(faults.empty()) << faults.front();
        fsx::host::Configure({path, std::move(user)});
        return path;
    }

    // Imports, configures and connects.
    void Connect(const nlohmann::json& document = SmallCompany(),
                 std::optional<std::string> user = std::nullopt) {
        UseStore(document, std::move(user));
        ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    }

    TempDir dir_;
};

}  // namespace fsx::testing
