// The fixed trees of the three statements: element names, levels and the character codes that
// label them and select their accounts. A start row stays open until a row of the same or a
// lower level follows (or the table ends); the statement element itself is closed last.
#pragma once

#include <cstdint>
#include <span>

namespace fsx::report {

enum class StatementOp {
    PlainStart,                // start tag without attributes
    SectionStart,              // start tag labelled by the record of the code
    Items,                     // one "Item" per account whose code contains all bits of the code
    Total,                     // one empty element with label and amount of the record of the code
    IncomeTaxItems,            // the "Item" lines under "IncomeTaxes"
    UnclassifiedAssets,        // non-current assets without a subclass
    UnclassifiedAssetsWarned,  // the same, with one warning box per account
};

struct StatementRow {
    std::int16_t level;
    const char* element;
    StatementOp op;
    std::uint32_t code;
};

using enum StatementOp;

inline constexpr StatementRow kBalanceSheetRows[] = {
    {2, "BalanceSheet", PlainStart, 0},
    {3, "Assets", SectionStart, 0x80800000},
    {4, "CurrentAssets", SectionStart, 0x80880000},
    {5, "Item", Items, 0x80880000},
    {4, "NoncurrentAssets", SectionStart, 0x80840000},
    {5, "PropertyPlantAndEquipment", SectionStart, 0x80848000},
    {6, "Item", Items, 0x80848000},
    {6, "Item", UnclassifiedAssetsWarned, 0},
    {5, "IntangibleAssets", SectionStart, 0x80844000},
    {6, "Item", Items, 0x80844000},
    {6, "Item", UnclassifiedAssets, 0},
    {5, "InvestmentsAndOtherAssets", SectionStart, 0x80842000},
    {6, "Item", Items, 0x80842000},
    {6, "Item", UnclassifiedAssets, 0},
    {4, "DeferredAssets", SectionStart, 0x80820000},
    {5, "Item", Items, 0x80820000},
    {3, "Liabilities", SectionStart, 0x80400000},
    {4, "CurrentLiabilities", SectionStart, 0x80480000},
    {5, "Item", Items, 0x80480000},
    {4, "NoncurrentLiabilities", SectionStart, 0x80440000},
    {5, "Item", Items, 0x80440000},
    {3, "NetAssets", SectionStart, 0x80200000},
    {4, "Item", Items, 0x80200000},
};

inline constexpr StatementRow kIncomeStatementRows[] = {
    {2, "IncomeStatement", PlainStart, 0},
    {3, "NetSales", SectionStart, 0x40888000},
    {4, "Item", Items, 0x40888000},
    {3, "CostOfSales", SectionStart, 0x40884000},
    {4, "Item", Items, 0x40884000},
    {3, "GrossProfit", Total, 0x40880008},
    {3, "SellingGeneralAndAdministrativeExpenses", SectionStart, 0x40882000},
    {4, "Item", Items, 0x40882000},
    {3, "OperatingIncome", Total, 0x40880000},
    {3, "NonOperatingIncome", SectionStart, 0x40848000},
    {4, "Item", Items, 0x40848000},
    {3, "NonOperatingExpenses", SectionStart, 0x40844000},
    {4, "Item", Items, 0x40844000},
    {3, "OrdinaryIncome", Total, 0x40800000},
    {3, "ExtraordinaryIncome", SectionStart, 0x40480000},
    {4, "Item", Items, 0x40480000},
    {3, "ExtraordinaryLoss", SectionStart, 0x40440000},
    {4, "Item", Items, 0x40440000},
    {3, "IncomeBeforeIncomeTaxes", Total, 0x40200080},
    {3, "IncomeTaxes", PlainStart, 0},
    {4, "Item", IncomeTaxItems, 0},
    {3, "NetIncome", Total, 0x40200040},
};

// The last total is looked up under an income-statement code (inside cost of sales).
inline constexpr StatementRow kCostScheduleRows[] = {
    {2, "ScheduleCostGoodsManufactured", PlainStart, 0},
    {3, "MaterialCost", SectionStart, 0x20800000},
    {4, "Item", Items, 0x20800000},
    {3, "LaborCost", SectionStart, 0x20400000},
    {4, "Item", Items, 0x20400000},
    {3, "OverheadExpenses", SectionStart, 0x20200000},
    {4, "Item", Items, 0x20200000},
    {3, "TotalProductionCostUtilized", Total, 0x20080000},
    {3, "WorkProcessBeginningInventories", SectionStart, 0x20108000},
    {4, "Item", Items, 0x20108000},
    {3, "SubtotalScheduleCostGoodsManufactured", Total, 0x20100008},
    {3, "WorkProcessClosingInventories", SectionStart, 0x20102000},
    {4, "Item", Items, 0x20102000},
    {3, "CostFinishedGoods", Total, 0x40884200},
};

// Income taxes: every account of the income-tax code except these lines.
inline constexpr std::uint32_t kIncomeTaxCode = 0x40200000;
inline constexpr std::uint32_t kIncomeTaxExcluded[] = {0x40200080, 0x40200020, 0x40200010};

// Non-current assets that carry no subclass code, in this order.
inline constexpr std::uint32_t kUnclassifiedFixedAssetCodes[] = {0x80840000, 0x80840008,
                                                                 0x80840004};

}  // namespace fsx::report
