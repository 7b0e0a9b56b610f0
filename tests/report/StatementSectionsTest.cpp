/*
 * Pins the exact text that the report writer gives for the balance sheet, the income statement and
 * the cost schedule. A test puts account rows into the fixture with Add, lets Render run one write
 * method of the shared writer, and compares the result with the lines built by Lines. Rows must be
 * in place before rendering, and their codes, not the order of the Add calls, decide where they
 * come out. Closing amounts count ten-thousandths of a yen, so 10000 is written as 1. The last
 * tests turn to message boxes and to outputs that fail.
 */
#include <gtest/gtest.h>

#include "framework/cp932/Cp932.h"
#include "src/report/ReportWriter.h"
#include "src/report/XmlOutput.h"
#include "tests/report/ReportFixture.h"

namespace fsx::report::test {
namespace {

using StatementSections = ReportTest;

// With no rows at all, a section still gets its start and end tag, but without Label and Amount.
// Total lines behave differently: without a row of their code they are left out, so none shows up
// here.
TEST_F(StatementSections, EmptyFigureListGivesEverySectionBare) {
    // The number of tabs is the depth: the statement stands at 2, its main parts at 3, their
    // groups at 4 and the three subsections of the noncurrent assets at 5.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteBalanceSheet(out); }),
              Lines({
                  "\t\t<BalanceSheet>",
                  "\t\t\t<Assets>",
                  "\t\t\t\t<CurrentAssets>",
                  "\t\t\t\t</CurrentAssets>",
                  "\t\t\t\t<NoncurrentAssets>",
                  "\t\t\t\t\t<PropertyPlantAndEquipment>",
                  "\t\t\t\t\t</PropertyPlantAndEquipment>",
                  "\t\t\t\t\t<IntangibleAssets>",
                  "\t\t\t\t\t</IntangibleAssets>",
                  "\t\t\t\t\t<InvestmentsAndOtherAssets>",
                  "\t\t\t\t\t</InvestmentsAndOtherAssets>",
                  "\t\t\t\t</NoncurrentAssets>",
                  "\t\t\t\t<DeferredAssets>",
                  "\t\t\t\t</DeferredAssets>",
                  "\t\t\t</Assets>",
                  "\t\t\t<Liabilities>",
                  "\t\t\t\t<CurrentLiabilities>",
                  "\t\t\t\t</CurrentLiabilities>",
                  "\t\t\t\t<NoncurrentLiabilities>",
                  "\t\t\t\t</NoncurrentLiabilities>",
                  "\t\t\t</Liabilities>",
                  "\t\t\t<NetAssets>",
                  "\t\t\t</NetAssets>",
                  "\t\t</BalanceSheet>",
              }));
    // Only the eight sections that can hold items remain. GrossProfit, OperatingIncome,
    // IncomeBeforeIncomeTaxes and NetIncome need a row of their own.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteIncomeStatement(out); }),
              Lines({
                  "\t\t<IncomeStatement>",
                  "\t\t\t<NetSales>",
                  "\t\t\t</NetSales>",
                  "\t\t\t<CostOfSales>",
                  "\t\t\t</CostOfSales>",
                  "\t\t\t<SellingGeneralAndAdministrativeExpenses>",
                  "\t\t\t</SellingGeneralAndAdministrativeExpenses>",
                  "\t\t\t<NonOperatingIncome>",
                  "\t\t\t</NonOperatingIncome>",
                  "\t\t\t<NonOperatingExpenses>",
                  "\t\t\t</NonOperatingExpenses>",
                  "\t\t\t<ExtraordinaryIncome>",
                  "\t\t\t</ExtraordinaryIncome>",
                  "\t\t\t<ExtraordinaryLoss>",
                  "\t\t\t</ExtraordinaryLoss>",
                  "\t\t\t<IncomeTaxes>",
                  "\t\t\t</IncomeTaxes>",
                  "\t\t</IncomeStatement>",
              }));
    // TotalProductionCostUtilized and CostFinishedGoods are total lines too, hence their absence
    // from the empty schedule.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteCostSchedule(out); }),
              Lines({
                  "\t\t<ScheduleCostGoodsManufactured>",
                  "\t\t\t<MaterialCost>",
                  "\t\t\t</MaterialCost>",
                  "\t\t\t<LaborCost>",
                  "\t\t\t</LaborCost>",
                  "\t\t\t<OverheadExpenses>",
                  "\t\t\t</OverheadExpenses>",
                  "\t\t\t<WorkProcessBeginningInventories>",
                  "\t\t\t</WorkProcessBeginningInventories>",
                  "\t\t\t<WorkProcessClosingInventories>",
                  "\t\t\t</WorkProcessClosingInventories>",
                  "\t\t</ScheduleCostGoodsManufactured>",
              }));
}

// A row of kind 2 with a section's own code supplies that section's Label and Amount; rows with
// further digits below that code become its items. The rows here cover the cleaning of names and
// the cutting of fractions.
TEST_F(StatementSections, LabelsAmountsAndItems) {
    // 520000000000 / 10000 = 52000000, the Amount expected on Assets.
    Add({.code = 0x80800000, .name = "資産の部", .closing = 520000000000, .rowKind = 2});
    Add({.code = 0x80880000, .name = "流動資産", .closing = 300000000000, .rowKind = 2});
    Add({.code = 0x80880100, .name = "現金", .closing = 15000000000});
    // Full-width brackets are dropped but the text inside them stays, so the label reads 仮普通預金本社.
    Add({.code = 0x80880200, .name = "【仮】普通預金（本社）", .closing = 285000000000});
    // 5000 / 10000 is cut to 0, and an item of 0 yen gets no line. Rounding half up would give 1
    // and an extra line.
    Add({.code = 0x80880300, .name = "小口現金", .closing = 5000});                // half a yen
    // The amount is a whole yen and would be enough for a line, so it is the row kind alone that
    // keeps this row out.
    Add({.code = 0x80880400, .name = "立替金", .closing = 10000, .rowKind = 2});   // no line item
    // The cut goes toward zero: -15000 gives -1, where rounding down would give -2. Kind 3 is
    // listed just like the rows that leave the kind at its default.
    Add({.code = 0x80880500, .name = "仮払金", .closing = -15000, .rowKind = 3});  // -1.5 yen
    // Cut toward zero this is 0 as well, so the line is missing; rounding down would print -1.
    Add({.code = 0x80880600, .name = "未収入金", .closing = -9999});               // -0.9999 yen
    // A section row below one yen keeps its Label and gets an empty Amount, not "0". Unlike an
    // item it isn't dropped.
    Add({.code = 0x80200000, .name = "純資産の部", .closing = 4000, .rowKind = 2});
    // The full-width space at the end of the name must not reach the label.
    Add({.code = 0x80200100, .name = "資本金　", .closing = 100000000000});
    // Section amounts come from the section rows and are not summed from the items: NetAssets has
    // an empty Amount above an item of 10000000, and the items of CurrentAssets add up to
    // 29999999, not 30000000.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteBalanceSheet(out); }),
              Lines({
                  "\t\t<BalanceSheet>",
                  "\t\t\t<Assets Label=\"資産の部\" Amount=\"52000000\">",
                  "\t\t\t\t<CurrentAssets Label=\"流動資産\" Amount=\"30000000\">",
                  "\t\t\t\t\t<Item Label=\"現金\">1500000</Item>",
                  "\t\t\t\t\t<Item Label=\"仮普通預金本社\">28500000</Item>",
                  "\t\t\t\t\t<Item Label=\"仮払金\">-1</Item>",
                  "\t\t\t\t</CurrentAssets>",
                  "\t\t\t\t<NoncurrentAssets>",
                  "\t\t\t\t\t<PropertyPlantAndEquipment>",
                  "\t\t\t\t\t</PropertyPlantAndEquipment>",
                  "\t\t\t\t\t<IntangibleAssets>",
                  "\t\t\t\t\t</IntangibleAssets>",
                  "\t\t\t\t\t<InvestmentsAndOtherAssets>",
                  "\t\t\t\t\t</InvestmentsAndOtherAssets>",
                  "\t\t\t\t</NoncurrentAssets>",
                  "\t\t\t\t<DeferredAssets>",
                  "\t\t\t\t</DeferredAssets>",
                  "\t\t\t</Assets>",
                  "\t\t\t<Liabilities>",
                  "\t\t\t\t<CurrentLiabilities>",
                  "\t\t\t\t</CurrentLiabilities>",
                  "\t\t\t\t<NoncurrentLiabilities>",
                  "\t\t\t\t</NoncurrentLiabilities>",
                  "\t\t\t</Liabilities>",
                  "\t\t\t<NetAssets Label=\"純資産の部\" Amount=\"\">",
                  "\t\t\t\t<Item Label=\"資本金\">10000000</Item>",
                  "\t\t\t</NetAssets>",
                  "\t\t</BalanceSheet>",
              }));
}

// Total lines sit between the sections at fixed places, each fed by the one row that has its code.
// The rows near the tax codes check which of them count as tax items.
TEST_F(StatementSections, TotalsIncomeTaxesAndNetIncome) {
    Add({.code = 0x40888000, .name = "売上高", .closing = 10000000000, .rowKind = 2});
    Add({.code = 0x40888100, .name = "商品売上", .closing = 10000000000});
    // For a total line the totalName goes before the name, so the label is 売上総利益. The 9999 is cut
    // to 0 and leaves the Amount empty, yet the line itself is still written.
    Add({.code = 0x40880008,
         .name = "売上総損益",
         .closing = 9999,
         .rowKind = 2,
         .totalName = "売上総利益"});
    // Nothing is left of this totalName once brackets and the full-width space are gone, so the
    // label falls back to the name.
    Add({.code = 0x40880000,
         .name = "営業利益",
         .closing = 8000000000,
         .rowKind = 2,
         .totalName = "（　）"});
    // This row has the default kind, not 2, and still makes a total line: the lookup goes by the
    // code.
    Add({.code = 0x40200080, .name = "税引前当期純利益", .closing = 8000000000});
    // The comma in the name survives; cleaning a label does not strip punctuation in general.
    Add({.code = 0x40200100, .name = "法人税、住民税及び事業税", .closing = 2000000000});
    Add({.code = 0x40200200, .name = "法人税等調整額", .closing = -1000000, .rowKind = 3});
    // This row and the next share the leading digits 0x4020 with the tax items and are worth
    // 300000 yen each, but must appear neither as items nor as totals.
    Add({.code = 0x40200020, .name = "繰越利益", .closing = 3000000000});
    Add({.code = 0x40200010, .name = "当期未処分利益", .closing = 3000000000});
    // Its code follows those of the two tax items and its amount isn't zero, so only kind 4
    // explains why it is left out.
    Add({.code = 0x40200300, .name = "還付税額", .closing = 3000000000, .rowKind = 4});
    // The code is lower than those of the tax items, yet NetIncome is written after them: the
    // statement's layout fixes the place of a total, not the code.
    Add({.code = 0x40200040, .name = "当期純利益", .closing = 6000000000, .rowKind = 2});
    // A total line holds its start and end tag on one line. IncomeTaxes has items but no Label,
    // because no row was added for the section itself.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteIncomeStatement(out); }),
              Lines({
                  "\t\t<IncomeStatement>",
                  "\t\t\t<NetSales Label=\"売上高\" Amount=\"1000000\">",
                  "\t\t\t\t<Item Label=\"商品売上\">1000000</Item>",
                  "\t\t\t</NetSales>",
                  "\t\t\t<CostOfSales>",
                  "\t\t\t</CostOfSales>",
                  "\t\t\t<GrossProfit Label=\"売上総利益\" Amount=\"\"></GrossProfit>",
                  "\t\t\t<SellingGeneralAndAdministrativeExpenses>",
                  "\t\t\t</SellingGeneralAndAdministrativeExpenses>",
                  "\t\t\t<OperatingIncome Label=\"営業利益\" Amount=\"800000\"></OperatingIncome>",
                  "\t\t\t<NonOperatingIncome>",
                  "\t\t\t</NonOperatingIncome>",
                  "\t\t\t<NonOperatingExpenses>",
                  "\t\t\t</NonOperatingExpenses>",
                  "\t\t\t<ExtraordinaryIncome>",
                  "\t\t\t</ExtraordinaryIncome>",
                  "\t\t\t<ExtraordinaryLoss>",
                  "\t\t\t</ExtraordinaryLoss>",
                  "\t\t\t<IncomeBeforeIncomeTaxes Label=\"税引前当期純利益\" Amount=\"800000\">"
                  "</IncomeBeforeIncomeTaxes>",
                  "\t\t\t<IncomeTaxes>",
                  "\t\t\t\t<Item Label=\"法人税、住民税及び事業税\">200000</Item>",
                  "\t\t\t\t<Item Label=\"法人税等調整額\">-100</Item>",
                  "\t\t\t</IncomeTaxes>",
                  "\t\t\t<NetIncome Label=\"当期純利益\" Amount=\"600000\"></NetIncome>",
                  "\t\t</IncomeStatement>",
              }));
}

// Checks where the two total lines of the schedule stand: one between the overhead and the work in
// process sections, the other at the very end.
TEST_F(StatementSections, CostScheduleEndsWithTheCostOfSalesTotal) {
    Add({.code = 0x20800000, .name = "材料費", .closing = 3000000000, .rowKind = 2});
    // The half-width mark "(製)" vanishes together with its content, while full-width brackets lose
    // only the brackets.
    Add({.code = 0x20800100, .name = "(製)材料仕入高", .closing = 3000000000});
    Add({.code = 0x20080000, .name = "当期総製造費用", .closing = 3000000000, .rowKind = 2});
    // This code starts with 0x4088 like the sales rows of the income statement, not with 0x20 like
    // the rest of the schedule. The last line depends on that lookup outside the schedule's own
    // codes.
    Add({.code = 0x40884200, .name = "当期製品製造原価", .closing = 2500000000, .rowKind = 2});
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteCostSchedule(out); }),
              Lines({
                  "\t\t<ScheduleCostGoodsManufactured>",
                  "\t\t\t<MaterialCost Label=\"材料費\" Amount=\"300000\">",
                  "\t\t\t\t<Item Label=\"材料仕入高\">300000</Item>",
                  "\t\t\t</MaterialCost>",
                  "\t\t\t<LaborCost>",
                  "\t\t\t</LaborCost>",
                  "\t\t\t<OverheadExpenses>",
                  "\t\t\t</OverheadExpenses>",
                  "\t\t\t<TotalProductionCostUtilized Label=\"当期総製造費用\" Amount=\"300000\">"
                  "</TotalProductionCostUtilized>",
                  "\t\t\t<WorkProcessBeginningInventories>",
                  "\t\t\t</WorkProcessBeginningInventories>",
                  "\t\t\t<WorkProcessClosingInventories>",
                  "\t\t\t</WorkProcessClosingInventories>",
                  "\t\t\t<CostFinishedGoods Label=\"当期製品製造原価\" Amount=\"250000\">"
                  "</CostFinishedGoods>",
                  "\t\t</ScheduleCostGoodsManufactured>",
              }));
}

// A fixed asset whose code names none of the three subsections is repeated in each of them, so the
// same 123456 yen shows up three times. Anyone adding up the items has to expect that.
TEST_F(StatementSections, UnclassifiedFixedAssetIsListedInEachSubsection) {
    Add({.code = 0x80840008, .name = "（旧）備品", .closing = 1234560000, .key = 1520000});
    Add({.code = 0x80840004, .name = "雑資産", .closing = 9999});  // 0 yen: neither box nor line
    const std::string expected = Lines({
        "\t\t<BalanceSheet>",
        "\t\t\t<Assets>",
        "\t\t\t\t<CurrentAssets>",
        "\t\t\t\t</CurrentAssets>",
        "\t\t\t\t<NoncurrentAssets>",
        "\t\t\t\t\t<PropertyPlantAndEquipment>",
        "\t\t\t\t\t\t<Item Label=\"旧備品\">123456</Item>",
        "\t\t\t\t\t</PropertyPlantAndEquipment>",
        "\t\t\t\t\t<IntangibleAssets>",
        "\t\t\t\t\t\t<Item Label=\"旧備品\">123456</Item>",
        "\t\t\t\t\t</IntangibleAssets>",
        "\t\t\t\t\t<InvestmentsAndOtherAssets>",
        "\t\t\t\t\t\t<Item Label=\"旧備品\">123456</Item>",
        "\t\t\t\t\t</InvestmentsAndOtherAssets>",
        "\t\t\t\t</NoncurrentAssets>",
        "\t\t\t\t<DeferredAssets>",
        "\t\t\t\t</DeferredAssets>",
        "\t\t\t</Assets>",
        "\t\t\t<Liabilities>",
        "\t\t\t\t<CurrentLiabilities>",
        "\t\t\t\t</CurrentLiabilities>",
        "\t\t\t\t<NoncurrentLiabilities>",
        "\t\t\t\t</NoncurrentLiabilities>",
        "\t\t\t</Liabilities>",
        "\t\t\t<NetAssets>",
        "\t\t\t</NetAssets>",
        "\t\t</BalanceSheet>",
    });
    // Without an owner window no box is shown.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteBalanceSheet(out); }), expected);
}

// With an owner window set, an unclassified asset is announced by one box, although it is written
// three times. Rows that give no line give no box either.
TEST_F(StatementSections, OneWarningPerUnclassifiedFixedAsset) {
    Add({.code = 0x80840008, .name = "（旧）備品", .closing = 1234560000, .key = 1520000});
    // Added second but first in the output, since 0x80840000 is below 0x80840008. The key is
    // divided by 10000 and cut toward zero: -1529999 becomes -152, not -153.
    Add({.code = 0x80840000, .name = "その他", .closing = 20000, .rowKind = 3, .key = -1529999});
    Add({.code = 0x80840004, .name = "雑資産", .closing = 9999});  // 0 yen
    // Same code and amount as the first row; kind 2 alone spares it both the line and the box.
    Add({.code = 0x80840008, .name = "合計", .closing = 1234560000, .rowKind = 2});
    BoxRecorder recorder;
    writer.ownerWindow = HwndFromNumber(4242);
    const std::string sheet = Render([&](XmlOutput* out) { return writer.WriteBalanceSheet(out); });
    // The boxes come while the first subsection is written, in the order of the codes.
    ASSERT_EQ(recorder.boxes.size(), 2u);
    // The box shows the shortened key and the name as entered, brackets included, whereas the item
    // label is cleaned. The text is compared in code page 932 bytes.
    auto text = [](const char* code, const char* name) {
        return fsx::cp932::FromUtf8(
            std::string("以下の科目は、正しい分類に出力することができません。\r\n"
                        "科目性格を見直す必要があります。\r\n\r\n科目コード\t： ") +
            code + "\r\n正式名称\t： " + name +
            "\r\n\r\nカササギの勘定科目設定画面にて、科目性格を\r\n"
            " [有形固定資産] [無形固定資産] [投資その他の資産]\r\n"
            "のいずれかに設定し、もう一度処理を行ってください。\r\n");
    };
    EXPECT_EQ(recorder.boxes[0].text, text("-152", "その他"));
    EXPECT_EQ(recorder.boxes[1].text, text("152", "（旧）備品"));
    for (const auto& box : recorder.boxes) {
        EXPECT_EQ(box.owner, HwndFromNumber(4242));
        EXPECT_EQ(box.caption, fsx::cp932::FromUtf8("決算書"));
        EXPECT_EQ(box.type, MB_OK | MB_ICONWARNING);
    }
    // Both items in code order, as they must follow directly after the start tag of each
    // subsection; the searches below join tag and items so that nothing may stand between.
    const std::string items = Lines({
        "\t\t\t\t\t\t<Item Label=\"その他\">2</Item>",
        "\t\t\t\t\t\t<Item Label=\"旧備品\">123456</Item>",
    });
    EXPECT_NE(sheet.find(Lines({"\t\t\t\t\t<PropertyPlantAndEquipment>"}) + items),
              std::string::npos);
    EXPECT_NE(sheet.find(Lines({"\t\t\t\t\t<IntangibleAssets>"}) + items), std::string::npos);
    EXPECT_NE(sheet.find(Lines({"\t\t\t\t\t<InvestmentsAndOtherAssets>"}) + items),
              std::string::npos);
}

// The write methods return 0 once a write fails and 1 when all went well, which includes having
// nothing to write.
TEST_F(StatementSections, FailedWriteEndsTheStatement) {
    // One whole yen, so that WriteItems really has a line to try.
    Add({.code = 0x80880100, .name = "現金", .closing = 10000});
    XmlOutput out;  // never opened: every write fails
    EXPECT_EQ(writer.WriteBalanceSheet(&out), 0);
    EXPECT_EQ(writer.WriteItems(&out, 0x80880000, 5), 0);
    EXPECT_EQ(writer.WriteBalanceSheet(nullptr), 0);
    // No row has this code, so the unopened output is never touched and the call counts as a
    // success.
    EXPECT_EQ(writer.WriteTotalLine(&out, 0x40200040, "NetIncome", 3), 1);  // nothing to write
}

}  // namespace
}  // namespace fsx::report::test
