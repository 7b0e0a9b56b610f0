// The report of the sample company's data set 1, aggregated over its whole fiscal year through
// the host stand-in with its notes, as the run makes it.
#include <gtest/gtest.h>

#include <string>

#include "framework/cp932/Cp932.h"
#include "host/ClAccConnect.h"
#include "host/HostSetup.h"
#include "src/aggregation/StatementAggregator.h"
#include "src/app/LinkApp.h"
#include "src/report/ReportWriter.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/BuildPaths.h"

namespace fsx::report::test {
namespace {

// Each test gets a report made from the sample database by the full chain: the host gives the data
// set, the aggregator fills figures and notes, and the writer turns them into XML. The tests only
// search the resulting text.
class SampleReport : public ReportTest {
  protected:
    // This work is in SetUp because ASSERT macros need a function that returns void. After a fatal
    // failure here gtest skips the test body but still calls TearDown.
    void SetUp() override {
        fsx::host::Reset();
        // The database has to be configured before Initiate opens the connection.
        fsx::host::Configure({fsx::testing::BuildPath("sample/company.db"), std::nullopt});
        ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
        LinkApp app;
        ASSERT_EQ(app.FindSelectedDataSet(&info), 1);
        StFINDINFO find{};
        app.BuildFindInfo(&find, &info, 4, 3);

        StatementAggregator aggregator;
        // The aggregator fills the same list the writer already points at, so the figures need no
        // copying.
        aggregator.SetFigureList(&figures);
        ASSERT_EQ(aggregator.Aggregate(0, &find, &info), 1);
        ASSERT_EQ(aggregator.IsInputModeOn(), 1);
        ASSERT_EQ(aggregator.IsNoteOn(), 1);
        // Flags and text are read once Aggregate has succeeded. BuildNoteLines then turns the text
        // into the lines the writer takes from notes.
        aggregator.ReadNoteDisplayFlags(flags);
        std::string text;
        aggregator.ReadNoteText(text);
        BuildNoteLines(text, notes);
        // Without this the writer would leave out the notes list, whatever notes holds.
        writer.notesPresent = 1;

        ASSERT_EQ(writer.WriteReport(folder.Windows("report.xml").c_str(), 3, &info), 1);
        report = ReadFile(folder.Posix() / "report.xml");
    }

    void TearDown() override {
        // Here the list's records come from the aggregator and are freed by hand. Records made
        // with Add belong to the fixture's records vector, so using Add in these tests would free
        // them twice.
        for (FigureRecord* r : figures) {
            delete r;
        }
        figures.clear();
        fsx::host::Reset();
    }

    bool Has(std::initializer_list<std::string_view> lines) const {
        // The given lines must follow one another directly, because each is joined to the next by
        // CR LF. The start is not anchored, so the first one may also match the end of a longer
        // line.
        return report.find(Lines(lines)) != std::string::npos;
    }

    StDATAINFO info{};
    std::string report;
};

TEST_F(SampleReport, IsWellFormedAndHoldsTheSampleFigures) {
    EXPECT_GT(ExpectWellFormed(report), 200);
    EXPECT_TRUE(Has({"\t\t<KOMONSAKINAME>株式会社サンプル製作所</KOMONSAKINAME>",
                     "\t\t<JIGYOUNENDOFROM>20250401</JIGYOUNENDOFROM>",
                     "\t\t<JIGYOUNENDOTO>20260331</JIGYOUNENDOTO>"}));
    EXPECT_TRUE(Has({"\t\t\t\t<Cos>F3</Cos>"}));
    // Cash: 1,200,000 yen brought in, 1,002,000 yen at the end of the year.
    EXPECT_TRUE(Has({"\t\t\t\t\t<Item Label=\"現金\">1002000</Item>"}));
    // The report shows whole yen, while figure records count 1/10000 yen: 1010510000 here stands
    // for 10105100000000 in a record.
    EXPECT_TRUE(Has({"\t\t\t<NetSales Label=\"売上高\" Amount=\"1010510000\">"}));
    // Labels cleaned; half-width katakana stay as they are.
    EXPECT_NE(report.find(fsx::cp932::FromUtf8("<Item Label=\"仮仮払金\">")), std::string::npos);
    // The label searches leave out indentation and amount, so they hold wherever the item is
    // placed and whatever its value.
    EXPECT_NE(report.find(fsx::cp932::FromUtf8("<Item Label=\"受取配当金\">")), std::string::npos);
    EXPECT_NE(report.find(fsx::cp932::FromUtf8("<Item Label=\"ﾘｰｽ資産\">")), std::string::npos);
    EXPECT_NE(report.find(fsx::cp932::FromUtf8("<Item Label=\"建物附属設備本社\">")),
              std::string::npos);
    EXPECT_TRUE(Has({"\t\t<ScheduleCostGoodsManufactured>"}));
    EXPECT_NE(report.find(fsx::cp932::FromUtf8("<OperatingIncome Label=\"営業利益\" Amount=")),
              std::string::npos);
    // The reserves split by name; net income as a change of retained earnings.
    EXPECT_TRUE(Has({"\t\t\t\t<AccountList>別途積立金</AccountList>"}));
    EXPECT_TRUE(Has({"\t\t\t\t<AccountList>任意積立金</AccountList>"}));
    EXPECT_TRUE(Has({"\t\t\t\t\t\t<Reason>当期純利益</Reason>"}));
}

TEST_F(SampleReport, NotesOfTheDisplayedGroups) {
    // Note 1000010 is not displayed in the sample.
    EXPECT_EQ(report.find("NotesGoingConcernAssumption"), std::string::npos);
    // These lines check nesting as well as text: a group's heading comes first as a Line, and its
    // subgroups follow one tab deeper.
    EXPECT_TRUE(Has({
        "\t\t<ListNotesNonConsolidated>",
        "\t\t\t<NotesSignificantAccountingPolicy>",
        "\t\t\t\t<Line>重要な会計方針に係る事項に関する注記</Line>",
        "\t\t\t\t<ValuationBasisValuationMethodAssets>",
        "\t\t\t\t\t<Line>資産の評価基準及び評価方法</Line>",
        "\t\t\t\t\t<ValuationBasisValuationMethodMarketableSecurities>",
        "\t\t\t\t\t\t<Line>"
        "その他有価証券　時価のあるもの：決算日の市場価格等に基づく時価法（評価差額は"
        "全部純資産直入法により処理し、売却原価は移動平均法により算定）</Line>",
    }));
    // The notes list is the last part of DATA, and nothing may follow the end tag of REPORT except
    // its CR LF.
    EXPECT_TRUE(
        report.ends_with(Lines({"\t\t</ListNotesNonConsolidated>", "\t</DATA>", "</REPORT>"})));
}

}  // namespace
}  // namespace fsx::report::test
