// The statement of changes in net assets: twelve equity items, each with the balance at the end
// of the previous period, the change during the period and the balance at the end of the
// period, summed from the figure list in whole yen.
#include <array>
#include <cstring>
#include <string>

#include "framework/cp932/Cp932.h"
#include "src/report/EquityItemTable.h"
#include "src/report/ReportWriter.h"
#include "src/report/XmlOutput.h"

using fsx::report::EquityNameTest;

namespace {

// The names are converted on the first call and kept for the rest of the run, so the returned
// reference stays valid. The item is not checked: it must lie in 0..kEquityItems - 1.
const std::string& EquityItemName(int item) {
    static const std::array<std::string, fsx::report::kEquityItems> names = [] {
        std::array<std::string, fsx::report::kEquityItems> converted;
        for (int i = 0; i < fsx::report::kEquityItems; ++i) {
            converted[static_cast<std::size_t>(i)] =
                fsx::cp932::FromUtf8(fsx::report::kEquityItemNames[i]);
        }
        return converted;
    }();
    return names[static_cast<std::size_t>(item)];
}

// Substring search that starts a match only at a character boundary.
bool ContainsAtBoundary(std::string_view text, std::string_view part) {
    // The bound is written as a sum because text.size() - part.size() would wrap around when part
    // is the longer one. An empty part matches at once, even in an empty text.
    for (std::size_t i = 0; i + part.size() <= text.size();) {
        if (text.compare(i, part.size(), part) == 0) {
            return true;
        }
        // Stepping over both bytes keeps a second byte from being compared as the start of a
        // character.
        i += fsx::cp932::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return false;
}

// Each sum is added up from its own field of the records; none is derived from the other two, and
// nothing here checks that previous plus change gives current.
struct EquitySums {
    std::int64_t previous = 0;
    std::int64_t change = 0;
    std::int64_t current = 0;
};

// Adds whole yen to a sum; false when the sum would leave the 64-bit range, which no true
// figure reaches: such a sum cannot be written, so the statement fails instead.
bool AddYen(std::int64_t& sum, std::int64_t yen) { return !__builtin_add_overflow(sum, yen, &sum); }

}  // namespace

// Returns 1 when the whole statement was written and 0 at the first failure. Elements written
// before a failure are not taken back and their start tags stay open.
int ReportWriter::WriteChangesInNetAssets(XmlOutput* out) {
    if (out == nullptr) {
        return 0;
    }
    // Named so that it lives until the function returns and spans every look-up below; a temporary
    // would end with this statement.
    const FigureIndexScope index(*this);
    if (out->WriteStartTag("StatementChangesNetAssets", 2) == 0 ||
        out->WriteElement("Select", std::to_string(statementVariant), 3) == 0) {
        return 0;
    }
    const std::string& reserveName = EquityItemName(fsx::report::kReserveSplitItem);
    for (int item = 0; item < fsx::report::kEquityItems; ++item) {
        EquitySums sums;
        // Item 0 gathers three codes into the same sums, every other item one.
        for (const fsx::report::EquityPair& pair : fsx::report::kEquityPairs) {
            if (pair.item != item) {
                continue;
            }
            WorkingList list;
            if (CollectByCode(pair.code, list) == 0) {
                return 0;
            }
            for (const FigureRecord* r : list) {
                if (pair.nameTest != EquityNameTest::Any) {
                    // Fresh for each record, because CleanLabel leaves its result untouched for an
                    // empty text. An account without a name thus tests as not containing the
                    // reserve's name and counts under item 5.
                    std::string cleaned;
                    // strnlen stops at the array's end, so a name that fills the field without a
                    // terminator is read no further.
                    CleanLabel(std::string_view(r->officialName,
                                                strnlen(r->officialName, sizeof r->officialName)),
                               cleaned);
                    bool contains = ContainsAtBoundary(cleaned, reserveName);
                    // Items 4 and 5 collect the same code with opposite tests, so each account
                    // lands in exactly one of them. For example, 別途（積立金） is cleaned to 別途積立金 and
                    // goes to item 4.
                    if (contains != (pair.nameTest == EquityNameTest::Contains)) {
                        continue;
                    }
                }
                // Each record is turned into whole yen before it is added, so a total is the sum
                // of whole-yen figures.
                if (!AddYen(sums.previous, WholeYen(r->openingBalance)) ||
                    !AddYen(sums.change, WholeYen(r->periodChange)) ||
                    !AddYen(sums.current, WholeYen(r->closingBalance))) {
                    return 0;
                }
            }
        }
        if (sums.previous == 0 && sums.change == 0 && sums.current == 0) {
            continue;
        }
        std::int64_t netIncome = 0;
        if (item == fsx::report::kRetainedEarningsItem) {
            const FigureRecord* r = FindByCode(fsx::report::kNetIncomeCode);
            // A missing net income record fails the statement, whereas a record with an amount of
            // 0 merely adds no ChangesItem.
            if (r == nullptr) {
                return 0;
            }
            netIncome = WholeYen(r->periodChange);
        }
        if (out->WriteStartTag("ChangesNetAssetsItem", 3) == 0 ||
            out->WriteElement("AccountList", EquityItemName(item), 4) == 0) {
            return 0;
        }
        if (sums.previous != 0 &&
            out->WriteElement("BalanceEndPreviousPeriod", std::to_string(sums.previous), 4) == 0) {
            return 0;
        }
        // Net income alone also opens this element. With a change of 0 and a net income of 1200,
        // the total reads 0 and the ChangesItem below it 1200; net income is never added to the
        // total.
        if (sums.change != 0 || netIncome != 0) {
            if (out->WriteStartTag("ChangesItemsDuringPeriod", 4) == 0 ||
                out->WriteElement("TotalChangesItemsDuringPeriod", std::to_string(sums.change),
                                  5) == 0) {
                return 0;
            }
            if (item == fsx::report::kRetainedEarningsItem && netIncome != 0) {
                if (out->WriteStartTag("ChangesItem", 5) == 0 ||
                    out->WriteElement("Reason", FSX_SJ(fsx::report::kNetIncomeReason), 6) == 0 ||
                    out->WriteElement("Amount", std::to_string(netIncome), 6) == 0 ||
                    out->WriteEndTag("ChangesItem", 5) == 0) {
                    return 0;
                }
            }
            if (out->WriteEndTag("ChangesItemsDuringPeriod", 4) == 0) {
                return 0;
            }
        }
        if (sums.current != 0 &&
            out->WriteElement("BalanceEndCurrentPeriod", std::to_string(sums.current), 4) == 0) {
            return 0;
        }
        if (out->WriteEndTag("ChangesNetAssetsItem", 3) == 0) {
            return 0;
        }
    }
    return out->WriteEndTag("StatementChangesNetAssets", 2) != 0;
}
