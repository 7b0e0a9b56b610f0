/*
 * Fills the notes text and the group flags, then compares the XML that WriteNotesList makes of
 * them. The table of note elements gives the order and the nesting; the notes text gives, for each
 * id, whether it is displayed and which lines it holds. A note is read by position from its id
 * line: the display line is the third after it, the value marker the fourth, and the text lines
 * follow. A row is written if its group is on and either it or a row beneath it is displayed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/cp932/Cp932.h"
#include "src/report/ReportWriter.h"
#include "src/report/XmlOutput.h"
#include "tests/report/ReportFixture.h"

namespace fsx::report::test {
namespace {

// The flags are indexed by group number and the notes are plain text lines, so a test can also set
// the notes directly to try layouts that AddNote would not produce.
class NotesList : public ReportTest {
  protected:
    // One note in the layout of the notes text: the id line, two lines not read, the display
    // line, the value line, the text lines and a closing line.
    void AddNote(std::int32_t id, const char* disp, std::initializer_list<const char*> lines) {
        notes.push_back("<Note><ID>" + std::to_string(id) + "</ID>");
        notes.push_back("<Title>x</Title>");
        notes.push_back("<Kind>0</Kind>");
        notes.push_back(std::string("<Disp>") + disp + "</Disp>");
        notes.push_back("<Value>");
        for (const char* line : lines) {
            // The notes text is held in CP932, while the literals in this source are UTF-8.
            notes.push_back("<Line>" + fsx::cp932::FromUtf8(line) + "</Line>");
        }
        notes.push_back("</Value></Note>");
    }

    // Renders from the present notes and flags, so a test can change either and call it again.
    std::string Write() {
        return Render([&](XmlOutput* out) { return writer.WriteNotesList(out); });
    }
};

TEST_F(NotesList, NothingInsideWhenGroupsAreOffOrNothingIsDisplayed) {
    // This note is displayed, but it belongs to group 2, whose flag stays off throughout the test.
    AddNote(1060010, "1", {"貸借対照表に関する注記"});
    AddNote(1000010, "0", {"継続企業の前提"});
    const std::string empty =
        Lines({"\t\t<ListNotesNonConsolidated>", "\t\t</ListNotesNonConsolidated>"});
    EXPECT_EQ(Write(), empty);  // every group off
    flags[0] = 1;
    EXPECT_EQ(Write(), empty);  // group 0 on, but its note is not displayed
}

// The level of a row is also its indentation: the level 3 element stands behind three tabs, and
// its lines and child elements behind four. Notes that are not displayed leave no trace here,
// since nothing beneath them is displayed.
TEST_F(NotesList, DisplayedNotesNestWithTheirLines) {
    AddNote(1060010, "1", {"貸借対照表に関する注記"});
    AddNote(1060060, "1", {"有形固定資産の減価償却累計額　12,000,000円"});
    AddNote(1060070, "2", {"保証債務"});                // not displayed
    AddNote(1070010, "1", {"損益計算書に関する注記"});  // group 3 is off
    // A displayed note without lines still gets its opening and closing tags.
    AddNote(1170010, "1", {});                          // displayed, no lines
    flags[2] = 1;
    flags[10] = 1;
    EXPECT_EQ(Write(), Lines({
                           "\t\t<ListNotesNonConsolidated>",
                           "\t\t\t<NoteBalanceSheet>",
                           "\t\t\t\t<Line>貸借対照表に関する注記</Line>",
                           "\t\t\t\t<DepreciationTangibleAssets>",
                           "\t\t\t\t\t<Line>有形固定資産の減価償却累計額　12,000,000円</Line>",
                           "\t\t\t\t</DepreciationTangibleAssets>",
                           "\t\t\t</NoteBalanceSheet>",
                           "\t\t\t<ItemsOtherNotes>",
                           "\t\t\t</ItemsOtherNotes>",
                           "\t\t</ListNotesNonConsolidated>",
                       }));
}

TEST_F(NotesList, LineTexts) {
    // The two blank entries keep the display and value lines at their distance from the id line;
    // their content is not looked at.
    notes = {
        "<ID>1150010",
        "",
        "",
        "<Disp>1",
        "<Value>",
        "<Line>A&B</Line>",         // the writer escapes again
        "<Line>open",               // without the closing marker
        "x<Line>a</Line>b</Line>",  // every closing marker goes
        "<Line>",                   // an empty line
        "end",                      // no marker: the note ends here
        "<Line>not read</Line>",
    };
    flags[9] = 1;
    // The text starts after the opening marker, so the leading x is lost, and removing both
    // closing markers from the rest leaves "ab". An empty line is kept as an empty element and
    // does not end the note.
    EXPECT_EQ(Write(), Lines({
                           "\t\t<ListNotesNonConsolidated>",
                           "\t\t\t<NotesMaterialSubsequentEvents>",
                           "\t\t\t\t<Line>A&amp;B</Line>",
                           "\t\t\t\t<Line>open</Line>",
                           "\t\t\t\t<Line>ab</Line>",
                           "\t\t\t\t<Line></Line>",
                           "\t\t\t</NotesMaterialSubsequentEvents>",
                           "\t\t</ListNotesNonConsolidated>",
                       }));
}

// A row whose note is hidden or absent is still written as a bare container when something beneath
// it is displayed: row 133 needs rows 111, 129, 131 and 132 around it. Row 130 has nothing beneath
// it and disappears. Row numbers follow from the ids, as 1080720 is the 72nd of its kind and the
// kind starts at row 62, giving 62 + 71 = 133.
TEST_F(NotesList, NestsToLevelNineAndHiddenRowsBecomeBareContainers) {
    AddNote(1080010, "1", {"株主資本等変動計算書に関する注記"});  // row 62, level 3
    AddNote(1080020, "1", {"発行済株式"});                        // row 63
    AddNote(1080030, "1", {"種類"});                              // row 64
    AddNote(1080040, "1", {"普通株式"});                          // row 65, level 6
    AddNote(1080500, "0", {"配当"});      // row 111, hidden; rows 129, 131 and 132 have no note
    AddNote(1080720, "1", {"普通株式"});  // row 133, level 8
    // Added after row 133 although it comes before it in the table; the order of the output is
    // that of the table, not of the notes.
    AddNote(1080690, "0", {"原資"});      // row 130: hidden, no subtree
    flags[4] = 1;
    EXPECT_EQ(Write(),
              Lines({
                  "\t\t<ListNotesNonConsolidated>",
                  "\t\t\t<NotesStatementChangesNetAssets>",
                  "\t\t\t\t<Line>株主資本等変動計算書に関する注記</Line>",
                  "\t\t\t\t<MattersTypesTotalNumberSharesIssued>",
                  "\t\t\t\t\t<Line>発行済株式</Line>",
                  "\t\t\t\t\t<SharesIssued>",
                  "\t\t\t\t\t\t<Line>種類</Line>",
                  "\t\t\t\t\t\t<IssuanceNewOrdinaryShares>",
                  "\t\t\t\t\t\t\t<Line>普通株式</Line>",
                  "\t\t\t\t\t\t</IssuanceNewOrdinaryShares>",
                  "\t\t\t\t\t</SharesIssued>",
                  "\t\t\t\t</MattersTypesTotalNumberSharesIssued>",
                  "\t\t\t\t<MattersDividends>",
                  "\t\t\t\t\t<"
                  "DividendsWhichEffectiveDatesAreAfterPeriodDividendsWhichRecordDatesArePeriod>",
                  "\t\t\t\t\t\t<InCaseCashDividendAfterPeriod>",
                  "\t\t\t\t\t\t\t<ItemsCashDividendAfterPeriodTypeStocks>",
                  "\t\t\t\t\t\t\t\t<TypeStocksCashDividendAfterPeriod>",
                  "\t\t\t\t\t\t\t\t\t<Line>普通株式</Line>",
                  "\t\t\t\t\t\t\t\t</TypeStocksCashDividendAfterPeriod>",
                  "\t\t\t\t\t\t\t</ItemsCashDividendAfterPeriodTypeStocks>",
                  "\t\t\t\t\t\t</InCaseCashDividendAfterPeriod>",
                  "\t\t\t\t\t</"
                  "DividendsWhichEffectiveDatesAreAfterPeriodDividendsWhichRecordDatesArePeriod>",
                  "\t\t\t\t</MattersDividends>",
                  "\t\t\t</NotesStatementChangesNetAssets>",
                  "\t\t</ListNotesNonConsolidated>",
              }));
}

// The level 3 element has to be written for the sake of its child, which would otherwise have no
// parent in the XML.
TEST_F(NotesList, HiddenTopRowWithADisplayedChild) {
    AddNote(1060060, "1", {"減価償却累計額"});  // row 20; its parent row 15 has no note
    flags[2] = 1;
    EXPECT_EQ(Write(), Lines({
                           "\t\t<ListNotesNonConsolidated>",
                           "\t\t\t<NoteBalanceSheet>",
                           "\t\t\t\t<DepreciationTangibleAssets>",
                           "\t\t\t\t\t<Line>減価償却累計額</Line>",
                           "\t\t\t\t</DepreciationTangibleAssets>",
                           "\t\t\t</NoteBalanceSheet>",
                           "\t\t</ListNotesNonConsolidated>",
                       }));
}

// The display test and the reading of the lines search for the id separately. The display test
// passes over an id line that has no display line in its place, while the reading of the lines
// stays with the first id line it finds.
TEST_F(NotesList, TheFirstIdLineDecides) {
    flags[10] = 1;
    const std::string written = Lines({
        "\t\t<ListNotesNonConsolidated>",
        "\t\t\t<ItemsOtherNotes>",
        "\t\t\t\t<Line>first</Line>",
        "\t\t\t</ItemsOtherNotes>",
        "\t\t</ListNotesNonConsolidated>",
    });
    // The first has no display line where it should be: the display test takes the second,
    // the lines still come from the first.
    notes = {"<ID>1170010</ID>", "", "", "<Kind>",  "<Value>", "<Line>first",  "</Value>",
             "<ID>1170010</ID>", "", "", "<Disp>1", "<Value>", "<Line>second", "</Value>"};
    EXPECT_EQ(writer.IsNoteDisplayed(1170010), 1);
    EXPECT_EQ(Write(), written);
    // The first says "not displayed": the second is not asked.
    notes[3] = "<Disp>0";
    EXPECT_EQ(writer.IsNoteDisplayed(1170010), 0);
    EXPECT_EQ(Write(),
              Lines({"\t\t<ListNotesNonConsolidated>", "\t\t</ListNotesNonConsolidated>"}));
    // The id is found anywhere after the marker; a display line past the end decides nothing.
    notes = {"x<ID>id=1170010;", "", "", "<Disp>1", "<Value>", "<Line>first"};
    // The notes stop right after the text line, so the end of the text closes a note just as a
    // line without the marker does.
    EXPECT_EQ(Write(), written);
    // The display line would be at index 3, but there are only three entries; the answer is 0.
    notes = {"<ID>1170010", "", ""};
    EXPECT_EQ(writer.IsNoteDisplayed(1170010), 0);
}

// The display line is in order, so the element is written, but without the value marker in its
// place the text line behind it is not read.
TEST_F(NotesList, BrokenLayoutGivesTheElementWithoutLines) {
    flags[10] = 1;
    notes = {"<ID>1170010", "", "", "<Disp>1", "no value marker", "<Line>lost"};
    EXPECT_EQ(Write(), Lines({
                           "\t\t<ListNotesNonConsolidated>",
                           "\t\t\t<ItemsOtherNotes>",
                           "\t\t\t</ItemsOtherNotes>",
                           "\t\t</ListNotesNonConsolidated>",
                       }));
}

// WriteNotesBlock answers with the row at which to go on, or 0 on failure. The two cannot be
// confused, because the next row lies after the given one and so is never 0.
TEST_F(NotesList, FailedWriteEndsTheList) {
    AddNote(1060010, "1", {"注記"});
    flags[2] = 1;
    XmlOutput out;  // never opened
    EXPECT_EQ(writer.WriteNotesList(&out), 0);
    // Row 15 is the displayed note, so the block has to write and fails on the unopened output.
    EXPECT_EQ(writer.WriteNotesBlock(15, &out), 0);
    // Rows 17 to 19 hold no displayed note, so nothing is written, the unopened output does not
    // matter, and the walk can go on at row 20.
    EXPECT_EQ(writer.WriteNotesBlock(17, &out), 20);  // nothing displayed there: skipped
    EXPECT_EQ(writer.WriteNotesList(nullptr), 0);
}

}  // namespace
}  // namespace fsx::report::test
