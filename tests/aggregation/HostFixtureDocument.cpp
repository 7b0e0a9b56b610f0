// The store-independent half of the fixture: documents and records.
#include <cstdio>
#include <cstring>

#include "tests/aggregation/HostFixture.h"

namespace fsx::test {

namespace {

// Expands the sparse map into the dense form, exactly 15 entries for positions 0 to 14. A missing
// position becomes 0, and a key outside that range is dropped without a word.
nlohmann::json Array(const Positions& positions) {
    nlohmann::json a = nlohmann::json::array();
    for (int k = 0; k < 15; ++k) {
        const auto it = positions.find(k);
        a.push_back(it == positions.end() ? std::int64_t{0} : it->second);
    }
    return a;
}

}  // namespace

nlohmann::json Account(const AccountRow& row) {
    // The text takes 11 bytes with its terminator: "0x", eight digits and the NUL.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", row.code);
    return {{"key", row.key},
            {"name", row.name},
            {"total_name", row.totalName},
            {"row_kind", row.rowKind},
            {"side", row.side},
            {"code", code},
            {"debit_a", Array(row.debitA)},
            {"credit_a", Array(row.creditA)},
            {"debit_b", Array(row.debitB)},
            {"credit_b", Array(row.creditB)}};
}

nlohmann::json DataSet(const nlohmann::json& accounts, int introMonth, int interim) {
    return {{"data_id", "D0001"},       {"data_no", 1},           {"company_name", "Sample"},
            {"period_start", 20250401}, {"period_end", 20260331}, {"intro_month", introMonth},
            {"interim", interim},       {"accounts", accounts}};
}

StFINDINFO FindInfo(int start, int end, std::initializer_list<int> extras) {
    StFINDINFO find;
    // Zeroing the whole record leaves unused items, and the connector of the last item, at 0.
    std::memset(&find, 0, sizeof find);
    auto item = [&](int i, int comparison, int value) {
        find.item[i].column = 17;
        find.item[i].comparison = static_cast<std::int16_t>(comparison);
        find.item[i].valueType = 2;
        find.item[i].value = static_cast<std::int16_t>(value);
    };
    item(0, 4, start);
    find.item[0].connector = 1;
    item(1, 6, end);
    int last = 1;
    for (int extra : extras) {
        // The connector sits on the earlier item of a pair, so it is set before the index moves
        // on. With the one extra 15, item 1 gets connector 2 and item 2 holds 15 with connector 0.
        find.item[last].connector = 2;
        item(++last, 1, extra);
    }
    return find;
}

StDATAINFO DataInfo(int introMonth, int interim) {
    StDATAINFO info;
    std::memset(&info, 0, sizeof info);
    // The id, number and period repeat what DataSet writes, so that descriptor and stored data set
    // agree; change them together.
    std::strcpy(info.dataId, "D0001");
    info.dataNo = 1;
    info.periodStart = 20250401;
    info.periodEnd = 20260331;
    info.introMonth = static_cast<std::int16_t>(introMonth);
    info.interimFlag = interim;
    info.companiesActLevel = 1;
    return info;
}

}  // namespace fsx::test
