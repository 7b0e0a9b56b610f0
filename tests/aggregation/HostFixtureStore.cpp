// The store half of the fixture: a store file per test process, handed to the host stand-in.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/ClAccConnect.h"
#include "host/HostSetup.h"
#include "store/CompanyStore.h"
#include "tests/aggregation/HostFixture.h"
#include "tests/support/TempDir.h"

namespace fsx::test {

namespace {

// One folder per test process (tests of one program may run side by side), removed at its exit.
std::string StorePath() {
    static const fsx::testing::TempDir dir("fsx-aggregation");
    return dir.File("aggregation.db");
}

void Connect(const std::string& path) {
    fsx::host::Reset();
    fsx::host::Configure({path, std::nullopt});
    if (ClAccConnect::Inst()->Initiate() != 0) throw std::runtime_error("store not opened");
}

}  // namespace

void UseStore(const fsx::store::DataSet& dataSet) {
    // The host lets go of the earlier store first: Windows refuses to replace a file that is
    // open.
    fsx::host::Reset();
    fsx::store::Document document;
    document.currentUser = "U001";
    document.users.push_back({"U001", 1, 1});
    document.dataSets.push_back(dataSet);
    const std::string path = StorePath();
    fsx::store::WriteStore(document, path);
    Connect(path);
}

void UseStore(const nlohmann::json& dataSet) {
    const nlohmann::json document = {
        {"format", "fsexport-store"},
        {"version", 1},
        {"current_user", "U001"},
        {"users", nlohmann::json::array({{{"id", "U001"}, {"selected", {1, 1}}}})},
        {"data_sets", nlohmann::json::array({dataSet})}};
    fsx::host::Reset();  // as above
    const std::string path = StorePath();
    const auto faults = fsx::store::ImportDocument(document.dump(), path);
    if (!faults.empty()) throw std::runtime_error("document refused: " + faults.front());
    Connect(path);
}

}  // namespace fsx::test
