/*
 * Checks the table of note elements that the notes list is built from, row by row and without a
 * writer. An id is 1000000 plus 10000 for each kind and 10 for each serial number within the kind.
 * Groups are unbroken runs of rows, each opened by its only level 3 row, and one extra row of
 * zeros closes the table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "src/report/NotesElementTable.h"

namespace {

using fsx::report::kNotesElementRows;
using fsx::report::kNotesElementTable;

// The table is typed once; these checks hold it to the rules its ids and groups follow.
TEST(NotesElementTable, IdsFollowKindAndSerial) {
    // No kind is -1, so the first row starts a new run with serial 1.
    int previousKind = -1;
    int serial = 0;
    std::set<std::string> names;
    for (int r = 0; r < kNotesElementRows; ++r) {
        const auto& row = kNotesElementTable[r];
        // Id 1060060 gives kind 6; as the sixth row of that kind it has serial 6, and 1000000 +
        // 60000 + 60 is the id again. A skipped or swapped row breaks this match.
        int kind = (row.id - 1000000) / 10000;
        serial = kind == previousKind ? serial + 1 : 1;
        previousKind = kind;
        EXPECT_EQ(row.id, 1000000 + kind * 10000 + serial * 10) << "row " << r;
        EXPECT_GE(row.level, 3) << "row " << r;
        EXPECT_LE(row.level, 8) << "row " << r;
        // Insert reports false for an element name that an earlier row already used.
        EXPECT_TRUE(names.insert(row.element).second) << "row " << r << " " << row.element;
    }
    // This index is one past the counted rows, so the array must hold one element more than
    // kNotesElementRows.
    const auto& closing = kNotesElementTable[kNotesElementRows];
    EXPECT_EQ(closing.group, 0);
    EXPECT_EQ(closing.id, 0);
    EXPECT_EQ(closing.level, 0);
    EXPECT_STREQ(closing.element, "");
}

TEST(NotesElementTable, GroupsStartAtLevelThree) {
    struct Group {
        int group;
        int firstRow;
        int lastRow;
        const char* element;
    };
    // Each range starts right after the previous one ends, so an inserted row shifts all the
    // ranges behind it.
    const Group groups[] = {
        {0, 0, 0, "NotesGoingConcernAssumption"},
        {1, 1, 14, "NotesSignificantAccountingPolicy"},
        {2, 15, 47, "NoteBalanceSheet"},
        {3, 48, 61, "NoteIncomeStatement"},
        {4, 62, 147, "NotesStatementChangesNetAssets"},
        {5, 148, 150, "NotesTaxEffectAccounting"},
        {6, 151, 155, "NotesFixedAssetsUsingFinanceLease"},
        {7, 156, 169, "NotesRelatedPartyTransactions"},
        {8, 170, 172, "NotesPerShareInformation"},
        {9, 173, 173, "NotesMaterialSubsequentEvents"},
        {10, 174, 176, "ItemsOtherNotes"},
    };
    for (const Group& g : groups) {
        EXPECT_STREQ(kNotesElementTable[g.firstRow].element, g.element);
        for (int r = g.firstRow; r <= g.lastRow; ++r) {
            EXPECT_EQ(kNotesElementTable[r].group, g.group) << "row " << r;
            // Works both ways: the first row must be at level 3, and no other row of the group may
            // be.
            EXPECT_EQ(kNotesElementTable[r].level == 3, r == g.firstRow) << "row " << r;
        }
    }
    EXPECT_STREQ(kNotesElementTable[65].element, "IssuanceNewOrdinaryShares");
    EXPECT_STREQ(kNotesElementTable[129].element,
                 "DividendsWhichEffectiveDatesAreAfterPeriodDividendsWhichRecordDatesArePeriod");
    EXPECT_EQ(kNotesElementTable[133].level, 8);
    // Group 1 spans several kinds, so a group number cannot be worked out from an id.
    EXPECT_EQ(kNotesElementTable[13].id, 1020010);
    EXPECT_EQ(kNotesElementTable[14].id, 1030010);
}

}  // namespace
