// The company store's content, as the JSON document describes it (texts in UTF-8).
//
// This is the one model that the document reader, the SQLite store and the host share. It holds
// only values that passed the document's rules (DocumentReader enforces them); the host
// converts texts to code page 932 when it loads a store.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fsx::store {

inline constexpr int kSumPositions = 15;
using SumArray = std::array<std::int64_t, kSumPositions>;

struct Account {
    std::int32_t key = 0;
    std::string name;       // official name, at most 64 bytes in code page 932
    std::string totalName;  // second name, at most 20 bytes
    std::int8_t rowKind = 0;
    std::uint8_t side = 0;  // 1: debit side
    std::uint32_t code = 0;
    SumArray debitA{};
    SumArray creditA{};
    SumArray debitB{};
    SumArray creditB{};
};

struct MoveNextFault {
    std::int64_t at = 0;      // the call that would deliver sum `at` (from 0) ...
    std::int32_t result = 0;  // ... answers this instead; 0: no fault
};

struct Faults {
    std::int32_t consumptionTax = 0;  // answer of the consumption-tax read
    std::int32_t sumCount = 0;        // answer of GetSumCount
    std::int32_t movePos = 0;         // answer of SetMovePos
    MoveNextFault moveNext;
    std::map<std::int32_t, std::int32_t> texts;  // kind -> answer of reading that kind
    bool textsWithBuffer = false;  // failing text reads hand out the block all the same
};

struct DataSet {
    std::string dataId;  // 1 to 15 bytes, unique
    std::int32_t dataNo = 0;
    std::string companyName;       // at most 259 bytes
    std::int32_t periodStart = 0;  // yyyymmdd
    std::int32_t periodEnd = 0;
    std::int32_t costReport = 0;
    std::int32_t interim = 0;
    std::int16_t introMonth = 0;
    std::uint8_t companiesActLevel = 1;
    std::uint8_t consumptionTax = 0;
    std::vector<Account> accounts;              // in the order the host delivers them
    std::map<std::int32_t, std::string> texts;  // stored texts by kind
    Faults faults;
};

struct User {
    std::string id;
    std::int32_t selected1 = 0;
    std::int32_t selected2 = 0;  // names a data set's dataNo
};

struct HostSettings {
    std::int32_t initiate = 0;
    std::int32_t expSysLink = 0;
    std::map<int, std::string> folders;  // folder type (0, 1) -> Windows folder or ""
};

struct Document {
    std::string currentUser;
    std::vector<User> users;
    HostSettings host;
    std::vector<DataSet> dataSets;
};

}  // namespace fsx::store
