// The balance sheet, the income statement and the schedule of cost of goods manufactured: fixed
// trees of elements labelled and summed from the figure list.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "framework/MessageBox.h"
#include "framework/cp932/Cp932.h"
#include "src/report/FigureIndex.h"
#include "src/report/ReportWriter.h"
#include "src/report/StatementTables.h"
#include "src/report/XmlOutput.h"

using fsx::report::StatementOp;
using fsx::report::StatementRow;

namespace {

// The field may fill all 31 bytes without a terminator, so the length is bounded by the field
// size. The view points into the record and holds only as long as the record does.
std::string_view NameOf(const char (&field)[31]) {
    return std::string_view(field, strnlen(field, sizeof field));
}

// The amount attribute: whole yen, or an empty value for a zero amount.
std::string AmountAttribute(const FigureRecord& r) {
    // The zero test comes after truncation, so an amount below one yen also gives an empty value:
    // 9999 becomes 0 and "", while 12345678 becomes "1234".
    std::int64_t yen = ReportWriter::WholeYen(r.closingBalance);
    return yen == 0 ? std::string() : std::to_string(yen);
}

// The list walks in CollectByMask and CollectByCode use this filter; the index look-ups must
// select the same kinds, or the report would depend on whether an index could be built.
bool IsLineItemKind(const FigureRecord& r) { return r.rowKind == 0 || r.rowKind == 3; }

}  // namespace

ReportWriter::FigureIndexScope::FigureIndexScope(ReportWriter& writer) : writer_(writer) {
    // Scopes nest: WriteData opens one and WriteStatement another. The inner one finds an index in
    // place and leaves own_ empty, which marks it as not the owner.
    if (writer_.figureIndex_ != nullptr || writer_.figureList == nullptr) {
        return;
    }
    try {
        own_ = std::make_unique<fsx::report::FigureIndex>(*writer_.figureList);
        // Set only once the index is fully built, so running out of memory leaves the pointer null
        // and the look-ups walk the list.
        writer_.figureIndex_ = own_.get();
    } catch (const std::bad_alloc&) {
        own_.reset();
    }
}

ReportWriter::FigureIndexScope::~FigureIndexScope() {
    // Only the scope that built the index clears the pointer, so the end of one statement doesn't
    // take the index from the next. This body runs before own_ is destroyed, so the pointer never
    // outlives the index.
    if (own_ != nullptr) {
        writer_.figureIndex_ = nullptr;
    }
}

const FigureRecord* ReportWriter::FindByCode(std::uint32_t code) const {
    if (figureList == nullptr) {
        return nullptr;
    }
    // Answers come from the list the index was built on, so figureList must not be pointed at
    // another list while a scope lives.
    if (figureIndex_ != nullptr) {
        return figureIndex_->First(code);
    }
    for (const FigureRecord* r : *figureList) {
        if (r != nullptr && r->characterCode == code) {
            return r;
        }
    }
    return nullptr;
}

int ReportWriter::CollectByMask(std::uint32_t code, WorkingList& list) const {
    list.clear();
    if (figureList == nullptr) {
        return 1;
    }
    try {
        if (figureIndex_ != nullptr) {
            figureIndex_->LineItemsWithin(code, list);
            return 1;
        }
        for (const FigureRecord* r : *figureList) {
            // Extra bits in the record's code are allowed: code 0x0110 takes 0x0110 and 0x0113 but
            // not 0x0103. Code 0 would take every line item.
            if (r != nullptr && (r->characterCode & code) == code && IsLineItemKind(*r)) {
                list.push_back(r);
            }
        }
    } catch (const std::bad_alloc&) {
        // An append can fail halfway; clearing keeps a partial list from passing for a complete
        // one.
        list.clear();
        return 0;
    }
    return 1;
}

int ReportWriter::CollectByCode(std::uint32_t code, WorkingList& list) const {
    list.clear();
    if (figureList == nullptr) {
        return 1;
    }
    try {
        if (figureIndex_ != nullptr) {
            figureIndex_->LineItemsOf(code, list);
            return 1;
        }
        for (const FigureRecord* r : *figureList) {
            if (r != nullptr && r->characterCode == code && IsLineItemKind(*r)) {
                list.push_back(r);
            }
        }
    } catch (const std::bad_alloc&) {
        list.clear();
        return 0;
    }
    return 1;
}

int ReportWriter::WriteSectionStart(XmlOutput* out, std::uint32_t code, const char* name,
                                    int level) {
    if (out == nullptr) {
        return 0;
    }
    const FigureRecord* r = FindByCode(code);
    // Without a record the element is still opened, only without attributes, because
    // WriteStatement will write its end tag later.
    if (r == nullptr) {
        return out->WriteStartTag(name, level) != 0;
    }
    std::string label;
    CleanLabel(NameOf(r->officialName), label);
    return out->WriteStartTag(name, level, "Label", label.c_str(), "Amount",
                              AmountAttribute(*r).c_str()) != 0;
}

int ReportWriter::WriteItemList(XmlOutput* out, const WorkingList& list, int level) {
    std::string label;  // one for all items, so that its storage is reused
    for (const FigureRecord* r : list) {
        std::int64_t yen = WholeYen(r->closingBalance);
        if (yen == 0) {
            continue;
        }
        // CleanLabel leaves its result untouched for an empty name; without the clear, such an
        // item would carry the previous item's label.
        label.clear();
        CleanLabel(NameOf(r->officialName), label);
        // The longest 64-bit value takes 20 characters with its sign, so the conversion always
        // fits. to_chars adds no terminator, hence the view that ends at written.ptr.
        char amount[24];
        const auto written = std::to_chars(amount, amount + sizeof amount, yen);
        if (out->WriteElement("Item", std::string_view(amount, written.ptr), level, "Label",
                              label.c_str()) == 0) {
            return 0;
        }
    }
    return 1;
}

int ReportWriter::WriteItems(XmlOutput* out, std::uint32_t code, int level) {
    if (out == nullptr) {
        return 0;
    }
    WorkingList list;
    if (CollectByMask(code, list) == 0) {
        return 0;
    }
    return WriteItemList(out, list, level);
}

int ReportWriter::WriteTotalLine(XmlOutput* out, std::uint32_t code, const char* name, int level) {
    if (out == nullptr) {
        return 0;
    }
    const FigureRecord* r = FindByCode(code);
    if (r == nullptr) {
        // Unlike a section start, a total without a record is left out entirely and still counts
        // as success, as no end tag depends on it.
        return 1;
    }
    std::string label;
    CleanLabel(NameOf(r->totalName), label);
    // The official name stands in when the total name yields no label.
    if (label.empty()) {
        CleanLabel(NameOf(r->officialName), label);
    }
    return out->WriteElement(name, "", level, "Label", label.c_str(), "Amount",
                             AmountAttribute(*r).c_str()) != 0;
}

int ReportWriter::WriteIncomeTaxItems(XmlOutput* out, int level) {
    if (out == nullptr) {
        return 0;
    }
    WorkingList list;
    if (CollectByMask(fsx::report::kIncomeTaxCode, list) == 0) {
        return 0;
    }
    // The mask gathers the whole family, then exact codes are dropped. A record that merely has
    // further bits beyond an excluded code stays in.
    std::erase_if(list, [](const FigureRecord* r) {
        return std::ranges::find(fsx::report::kIncomeTaxExcluded, r->characterCode) !=
               std::end(fsx::report::kIncomeTaxExcluded);
    });
    return WriteItemList(out, list, level);
}

int ReportWriter::WriteUnclassifiedFixedAssets(XmlOutput* out, int level, int warn) {
    if (out == nullptr) {
        return 0;
    }
    for (std::uint32_t code : fsx::report::kUnclassifiedFixedAssetCodes) {
        WorkingList list;
        if (CollectByCode(code, list) == 0) {
            return 0;
        }
        for (const FigureRecord* r : list) {
            // Tested before the warning, so an account whose amount is below one yen raises no
            // message; WriteItemList would skip it anyway.
            if (WholeYen(r->closingBalance) == 0) {
                continue;
            }
            if (warn == 1 && ownerWindow != nullptr) {
                std::string text = FSX_SJ(
                    "以下の科目は、正しい分類に出力することができません。\r\n"
                    "科目性格を見直す必要があります。\r\n\r\n科目コード\t： ");
                // The last four decimal digits of the key are dropped: 1234567 is shown as 123.
                text += std::to_string(r->accountKey / 10000);
                text += FSX_SJ("\r\n正式名称\t： ");
                text += NameOf(r->officialName);
                text += FSX_SJ(
                    "\r\n\r\nカササギの勘定科目設定画面にて、科目性格を\r\n"
                    " [有形固定資産] [無形固定資産] [投資その他の資産]\r\n"
                    "のいずれかに設定し、もう一度処理を行ってください。\r\n");
                // The call returns once the user closes the box, with the report still half
                // written. The item is written afterwards whatever the answer.
                MessageBoxA(ownerWindow, text.c_str(), FSX_SJ("決算書").c_str(),
                            MB_OK | MB_ICONWARNING);
            }
            // A list of one record reuses the normal item output while keeping each warning next
            // to its own item.
            if (WriteItemList(out, WorkingList{r}, level) == 0) {
                return 0;
            }
        }
    }
    return 1;
}

int ReportWriter::WriteStatement(XmlOutput* out, std::span<const StatementRow> rows) {
    if (out == nullptr) {
        return 0;
    }
    const FigureIndexScope index(*this);
    // Elements still open, innermost last; a row closes every open element of its level or
    // deeper before it is written.
    std::vector<const StatementRow*> open;
    // With levels 2, 3 and 4 open, a row of level 3 ends 4 and then 3, and so becomes a sibling
    // inside 2. A failed end tag stops the statement.
    auto closeDownTo = [&](int level) {
        while (!open.empty() && open.back()->level >= level) {
            if (out->WriteEndTag(open.back()->element, open.back()->level) == 0) {
                return false;
            }
            open.pop_back();
        }
        return true;
    };
    for (const StatementRow& row : rows) {
        if (!closeDownTo(row.level)) {
            return 0;
        }
        // Starts as failure, so an operation without a case below ends the statement instead of
        // being passed over silently.
        int ok = 0;
        switch (row.op) {
            case StatementOp::PlainStart:
                ok = out->WriteStartTag(row.element, row.level) != 0;
                break;
            case StatementOp::SectionStart:
                ok = WriteSectionStart(out, row.code, row.element, row.level);
                break;
            case StatementOp::Items:
                ok = WriteItems(out, row.code, row.level);
                break;
            case StatementOp::Total:
                ok = WriteTotalLine(out, row.code, row.element, row.level);
                break;
            case StatementOp::IncomeTaxItems:
                ok = WriteIncomeTaxItems(out, row.level);
                break;
            case StatementOp::UnclassifiedAssets:
                ok = WriteUnclassifiedFixedAssets(out, row.level, 0);
                break;
            case StatementOp::UnclassifiedAssetsWarned:
                ok = WriteUnclassifiedFixedAssets(out, row.level, 1);
                break;
        }
        if (ok == 0) {
            return 0;
        }
        // Only these two operations leave an element open; the others write complete elements or
        // nothing. The stack keeps pointers into rows, which must stay in place until the final
        // close.
        if (row.op == StatementOp::PlainStart || row.op == StatementOp::SectionStart) {
            open.push_back(&row);
        }
    }
    // Level 0 is at or above every open element, so this ends whatever the last rows left open.
    return closeDownTo(0) ? 1 : 0;
}

int ReportWriter::WriteBalanceSheet(XmlOutput* out) {
    return WriteStatement(out, fsx::report::kBalanceSheetRows);
}

int ReportWriter::WriteIncomeStatement(XmlOutput* out) {
    return WriteStatement(out, fsx::report::kIncomeStatementRows);
}

int ReportWriter::WriteCostSchedule(XmlOutput* out) {
    return WriteStatement(out, fsx::report::kCostScheduleRows);
}
