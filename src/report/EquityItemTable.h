// The twelve equity items of the statement of changes in net assets, as (item, code) pairs in
// the order they are summed. Items 4 and 5 share one code and split its accounts by name.
#pragma once

#include <cstdint>

namespace fsx::report {

enum class EquityNameTest {
    Any,
    Contains,     // only accounts whose cleaned name contains the reserve's name
    NotContains,  // only accounts whose cleaned name does not
};

struct EquityPair {
    int item;
    std::uint32_t code;
    EquityNameTest nameTest;
};

inline constexpr int kEquityItems = 12;

// The items' names, the texts of their "AccountList" elements (UTF-8 here, code page 932 in the
// file). Item 4's name is also the text that splits the shared code between items 4 and 5.
inline constexpr const char* kEquityItemNames[kEquityItems] = {
    "資本金",         "資本準備金",       "その他資本剰余金",
    "利益準備金",     "別途積立金",       "任意積立金",
    "繰越利益剰余金", "自己株式",         "その他有価証券評価差額金",
    "繰延ヘッジ損益", "土地再評価差額金", "新株予約権",
};
inline constexpr int kReserveSplitItem = 4;

inline constexpr EquityPair kEquityPairs[] = {
    {0, 0x80288000, EquityNameTest::Any},      {0, 0x80288040, EquityNameTest::Any},
    {0, 0x80288020, EquityNameTest::Any},      {1, 0x80282080, EquityNameTest::Any},
    {2, 0x80282040, EquityNameTest::Any},      {3, 0x80281080, EquityNameTest::Any},
    {4, 0x80281040, EquityNameTest::Contains}, {5, 0x80281040, EquityNameTest::NotContains},
    {6, 0x80281048, EquityNameTest::Any},      {7, 0x80280800, EquityNameTest::Any},
    {8, 0x80248000, EquityNameTest::Any},      {9, 0x80244000, EquityNameTest::Any},
    {10, 0x80242000, EquityNameTest::Any},     {11, 0x80220000, EquityNameTest::Any},
};

// The item that also reports the period's net income as a change.
inline constexpr int kRetainedEarningsItem = 6;
inline constexpr std::uint32_t kNetIncomeCode = 0x40200040;
// The "Reason" of that change.
inline constexpr const char* kNetIncomeReason = "当期純利益";

}  // namespace fsx::report
