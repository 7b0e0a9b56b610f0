// Company stores for the aggregation tests: documents in the store's JSON form, put in place
// for the host stand-in.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "host/Records.h"
#include "store/Document.h"

class Progress;

namespace fsx::test {

// Sparse sum arrays: position -> amount in 1/10000 yen; missing positions are zero.
using Positions = std::map<int, std::int64_t>;

struct AccountRow {
    std::int32_t key = 0;
    std::string name;  // UTF-8
    std::uint32_t code = 0;
    int side = 1;  // 1 debit side, anything else credit side
    Positions debitA = {};
    Positions creditA = {};
    Positions debitB = {};
    Positions creditB = {};
    int rowKind = 0;
    std::string totalName = "";
};

nlohmann::json Account(const AccountRow& row);

// A data set "D0001" (number 1) of the fiscal year April 2025 to March 2026 holding accounts.
nlohmann::json DataSet(const nlohmann::json& accounts, int introMonth = 0, int interim = 0);

// Makes a store of a document whose one user has selected data set 1 and hands it to the
// host stand-in, replacing the store of an earlier call.
void UseStore(const nlohmann::json& dataSet);
// The same for a data set made directly, for many accounts: no document to build and read.
void UseStore(const fsx::store::DataSet& dataSet);

// The search conditions as the run sequence builds them: the first and last month position,
// then each extra single position (15, 18) in order.
StFINDINFO FindInfo(int start, int end, std::initializer_list<int> extras = {});

// A descriptor with the fields that the aggregation reads.
StDATAINFO DataInfo(int introMonth, int interim);

// A progress window for the aggregator, made from its template and reset, as the run sequence
// makes it; what it shows is read back from its upper bar and its caption.
struct ProgressLog {
    int overallPosition = 0;
    std::string caption;  // UTF-8
};
class ProgressProbe {
  public:
    ProgressProbe();
    ~ProgressProbe();
    ProgressProbe(const ProgressProbe&) = delete;
    ProgressProbe& operator=(const ProgressProbe&) = delete;
    Progress* Window();
    ProgressLog Log() const;

  private:
    struct State;
    State* state_;
};

}  // namespace fsx::test
