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

void UseStore(const nlohmann::json& dataSet) {
    const nlohmann::json document = {
        {"format", "fsexport-store"},
        {"version", 1},
        {"current_user", "U001"},
        {"users", nlohmann::json::array({{{"id", "U001"}, {"selected", {1, 1}}}})},
        {"data_sets", nlohmann::json::array({dataSet})}};
    // Tests of one program may run side by side: one folder per process, removed at its exit.
    static const fsx::testing::TempDir dir("fsx-aggregation");
    const std::string path = dir.File("aggregation.db");
    const auto faults = fsx::store::ImportDocument(document.dump(), path);
    if (!faults.empty()) throw std::runtime_error("document refused: " + faults.front());
    fsx::host::Reset();
    fsx::host::Configure({path, std::nullopt});
    if (ClAccConnect::Inst()->Initiate() != 0) throw std::runtime_error("store not opened");
}

}  // namespace fsx::test
