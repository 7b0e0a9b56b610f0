#include "tools/report/ReportSchema.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/report/EnvelopeTables.h"
#include "src/report/EquityItemTable.h"
#include "src/report/NotesElementTable.h"
#include "src/report/StatementTables.h"
#include "src/resources/StringTable.h"

namespace fsx::tools {
namespace {

using report::EnvelopeRow;
using report::EnvelopeText;
using report::StatementOp;
using report::StatementRow;

// An indenting writer of schema lines.
class Xsd {
  public:
    void Line(std::string_view text) {
        out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
        out_ += text;
        out_ += '\n';
    }
    void Open(std::string_view tag) {
        Line(tag);
        ++depth_;
    }
    void Close(std::string_view tag) {
        --depth_;
        Line(tag);
    }
    void Doc(std::string_view text) {
        Open("<xs:annotation>");
        Line("<xs:documentation>" + Escaped(text) + "</xs:documentation>");
        Close("</xs:annotation>");
    }
    static std::string Escaped(std::string_view text) {
        std::string s;
        for (char c : text) {
            switch (c) {
                case '&':
                    s += "&amp;";
                    break;
                case '<':
                    s += "&lt;";
                    break;
                case '>':
                    s += "&gt;";
                    break;
                case '"':
                    s += "&quot;";
                    break;
                default:
                    s += c;
            }
        }
        return s;
    }
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
    int depth_ = 0;
};

std::string Hex(std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

std::string Occurs(int min, int max) {
    std::string s;
    if (min != 1) s += " minOccurs=\"" + std::to_string(min) + "\"";
    if (max < 0) {
        s += " maxOccurs=\"unbounded\"";
    } else if (max != 1) {
        s += " maxOccurs=\"" + std::to_string(max) + "\"";
    }
    return s;
}

bool IsItemRow(StatementOp op) {
    return op == StatementOp::Items || op == StatementOp::IncomeTaxItems ||
           op == StatementOp::UnclassifiedAssets || op == StatementOp::UnclassifiedAssetsWarned;
}

std::string ItemsDoc(const StatementRow& row) {
    switch (row.op) {
        case StatementOp::Items:
            return "accounts whose character code holds all bits of " + Hex(row.code);
        case StatementOp::IncomeTaxItems:
            return "accounts of " + Hex(report::kIncomeTaxCode) + " but the lines " +
                   Hex(report::kIncomeTaxExcluded[0]) + ", " + Hex(report::kIncomeTaxExcluded[1]) +
                   " and " + Hex(report::kIncomeTaxExcluded[2]);
        default: {
            std::string s = "then the non-current assets without a subclass (";
            for (std::size_t i = 0; i < std::size(report::kUnclassifiedFixedAssetCodes); ++i) {
                s += (i ? ", " : "") + Hex(report::kUnclassifiedFixedAssetCodes[i]);
            }
            return s + "), listed in each of the three subsections";
        }
    }
}

// The element of rows[i] (a start row) with the rows of its subtree.
void StatementElement(Xsd& x, std::span<const StatementRow> rows, std::size_t i,
                      const std::string& occurs = "", std::string_view doc = "") {
    const StatementRow& row = rows[i];
    x.Open("<xs:element name=\"" + std::string(row.element) + "\"" + occurs + ">");
    if (!doc.empty()) {
        x.Doc(doc);
    } else if (row.op == StatementOp::SectionStart) {
        x.Doc("section of character code " + Hex(row.code) +
              ": Label and Amount of the account of that code, absent without one");
    }
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    std::string itemsDoc;
    auto flushItems = [&] {
        if (itemsDoc.empty()) return;
        x.Open("<xs:element name=\"Item\" type=\"Item\"" + Occurs(0, -1) + ">");
        x.Doc(itemsDoc);
        x.Close("</xs:element>");
        itemsDoc.clear();
    };
    for (std::size_t j = i + 1; j < rows.size() && rows[j].level > row.level; ++j) {
        const StatementRow& child = rows[j];
        if (child.level != row.level + 1) continue;
        if (IsItemRow(child.op)) {
            itemsDoc += (itemsDoc.empty() ? "" : "; ") + ItemsDoc(child);
            continue;
        }
        flushItems();
        if (child.op == StatementOp::Total) {
            x.Open("<xs:element name=\"" + std::string(child.element) + "\" type=\"Total\"" +
                   Occurs(0, 1) + ">");
            x.Doc("total of the account of character code " + Hex(child.code) +
                  ", written only when there is one");
            x.Close("</xs:element>");
        } else {
            StatementElement(x, rows, j);
        }
    }
    flushItems();
    x.Close("</xs:sequence>");
    if (row.op == StatementOp::SectionStart) {
        x.Line("<xs:attribute name=\"Label\" type=\"xs:string\"/>");
        x.Line("<xs:attribute name=\"Amount\" type=\"AmountAttribute\"/>");
    }
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
}

void Statement(Xsd& x, std::span<const StatementRow> rows, int minOccurs, std::string_view doc) {
    StatementElement(x, rows, 0, Occurs(minOccurs, 1), doc);
}

void EnvelopeSection(Xsd& x, const char* name, std::span<const EnvelopeRow> rows) {
    x.Open("<xs:element name=\"" + std::string(name) + "\">");
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    int base = rows.front().level;
    std::vector<const EnvelopeRow*> open;
    auto closeDownTo = [&](int level) {
        while (!open.empty() && open.back()->level >= level) {
            x.Close("</xs:sequence>");
            x.Close("</xs:complexType>");
            x.Close("</xs:element>");
            open.pop_back();
        }
    };
    for (const EnvelopeRow& row : rows) {
        closeDownTo(row.level);
        std::string el = "<xs:element name=\"" + std::string(row.element) + "\"";
        switch (row.text) {
            case EnvelopeText::Container:
                x.Open(el + ">");
                x.Open("<xs:complexType>");
                x.Open("<xs:sequence>");
                open.push_back(&row);
                break;
            case EnvelopeText::Fixed:
                x.Line(el + " type=\"xs:string\" fixed=\"" + Xsd::Escaped(row.fixed) + "\"/>");
                break;
            case EnvelopeText::FunctionId:
                x.Open(el + " type=\"xs:short\">");
                x.Doc("the function id of the host's command line (3 unless it gives another)");
                x.Close("</xs:element>");
                break;
            case EnvelopeText::ConnectedVersion:
                x.Line(el + " type=\"xs:string\" fixed=\"" +
                       std::string(resources::kConnectedProgramVersion) + "\"/>");
                break;
            case EnvelopeText::ProductName:
                x.Open(el + " type=\"xs:string\">");
                x.Doc("product name from SUPPORT.INF, else the edition's product text");
                x.Close("</xs:element>");
                break;
            case EnvelopeText::ProductVersion:
                x.Open(el + " type=\"xs:string\">");
                x.Doc(std::string("product version from SUPPORT.INF, else ") +
                      report::kFallbackProgramVersion);
                x.Close("</xs:element>");
                break;
            case EnvelopeText::ClientName:
                x.Open(el + " type=\"xs:string\">");
                x.Doc(
                    "the company name in full-width characters, at most 63 bytes of code page 932");
                x.Close("</xs:element>");
                break;
            case EnvelopeText::PeriodStart:
            case EnvelopeText::PeriodEnd:
                x.Open(el + " type=\"Date\">");
                x.Doc(row.text == EnvelopeText::PeriodStart ? "first day of the accounting period"
                                                            : "last day of the accounting period");
                x.Close("</xs:element>");
                break;
            case EnvelopeText::CostPattern:
                x.Open(el + ">");
                x.Doc(std::string(report::kCostPatternWithSchedule) +
                      " for a data set with a manufacturing-cost statement, else " +
                      report::kCostPatternWithout);
                x.Open("<xs:simpleType>");
                x.Open("<xs:restriction base=\"xs:string\">");
                x.Line(std::string("<xs:enumeration value=\"") + report::kCostPatternWithout +
                       "\"/>");
                x.Line(std::string("<xs:enumeration value=\"") + report::kCostPatternWithSchedule +
                       "\"/>");
                x.Close("</xs:restriction>");
                x.Close("</xs:simpleType>");
                x.Close("</xs:element>");
                break;
        }
    }
    closeDownTo(base);
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
}

void ChangesInNetAssets(Xsd& x) {
    x.Open("<xs:element name=\"StatementChangesNetAssets\">");
    x.Doc(
        "the statement of changes in net assets: the equity items with a non-zero figure, in "
        "table order; zero figures are left out");
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    x.Open("<xs:element name=\"Select\">");
    x.Doc("1 shareholders' equity statement, 2 members' equity statement");
    x.Open("<xs:simpleType>");
    x.Open("<xs:restriction base=\"xs:string\">");
    x.Line("<xs:enumeration value=\"1\"/>");
    x.Line("<xs:enumeration value=\"2\"/>");
    x.Close("</xs:restriction>");
    x.Close("</xs:simpleType>");
    x.Close("</xs:element>");
    x.Open("<xs:element name=\"ChangesNetAssetsItem\"" + Occurs(0, report::kEquityItems) + ">");
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    x.Open("<xs:element name=\"AccountList\">");
    x.Open("<xs:simpleType>");
    x.Open("<xs:restriction base=\"xs:string\">");
    for (const char* name : report::kEquityItemNames) {
        x.Line("<xs:enumeration value=\"" + Xsd::Escaped(name) + "\"/>");
    }
    x.Close("</xs:restriction>");
    x.Close("</xs:simpleType>");
    x.Close("</xs:element>");
    x.Line("<xs:element name=\"BalanceEndPreviousPeriod\" type=\"Amount\" minOccurs=\"0\"/>");
    x.Open("<xs:element name=\"ChangesItemsDuringPeriod\" minOccurs=\"0\">");
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    x.Line("<xs:element name=\"TotalChangesItemsDuringPeriod\" type=\"AmountOrZero\"/>");
    x.Open("<xs:element name=\"ChangesItem\" minOccurs=\"0\">");
    x.Doc(std::string("the period's net income, only in the item ") +
          report::kEquityItemNames[report::kRetainedEarningsItem]);
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    x.Line("<xs:element name=\"Reason\" type=\"xs:string\" fixed=\"" +
           Xsd::Escaped(report::kNetIncomeReason) + "\"/>");
    x.Line("<xs:element name=\"Amount\" type=\"Amount\"/>");
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
    x.Line("<xs:element name=\"BalanceEndCurrentPeriod\" type=\"Amount\" minOccurs=\"0\"/>");
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
}

int NotesSubtreeEnd(int a) {
    int e = a + 1;
    while (e < report::kNotesElementRows && report::kNotesElementTable[e].id > 0 &&
           report::kNotesElementTable[e].level > report::kNotesElementTable[a].level) {
        ++e;
    }
    return e;
}

void NoteElement(Xsd& x, int row) {
    const report::NotesElementRow& r = report::kNotesElementTable[row];
    x.Open("<xs:element name=\"" + std::string(r.element) + "\" minOccurs=\"0\">");
    x.Doc("note " + std::to_string(r.id) + ", group " + std::to_string(r.group) + ", level " +
          std::to_string(r.level));
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    x.Line(
        "<xs:element name=\"Line\" type=\"xs:string\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>");
    int e = NotesSubtreeEnd(row);
    for (int child = row + 1; child < e; child = NotesSubtreeEnd(child)) {
        NoteElement(x, child);
    }
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
}

void NotesList(Xsd& x) {
    x.Open("<xs:element name=\"ListNotesNonConsolidated\" minOccurs=\"0\">");
    x.Doc(
        "the notes list, only when notes are exported: the displayed notes of the switched-on "
        "groups, each with its text lines first and the displayed notes below it nested "
        "inside, in the order of the notes element table");
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    for (int row = 0; row < report::kNotesElementRows && report::kNotesElementTable[row].id > 0;
         row = NotesSubtreeEnd(row)) {
        NoteElement(x, row);
    }
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
}

void SimpleTypes(Xsd& x) {
    x.Open("<xs:simpleType name=\"Amount\">");
    x.Doc("a non-zero amount in whole yen, truncated toward zero; \"-\" before a negative one");
    x.Open("<xs:restriction base=\"xs:long\">");
    x.Line("<xs:pattern value=\"-?[1-9][0-9]*\"/>");
    x.Close("</xs:restriction>");
    x.Close("</xs:simpleType>");
    x.Open("<xs:simpleType name=\"AmountOrZero\">");
    x.Open("<xs:restriction base=\"xs:long\">");
    x.Line("<xs:pattern value=\"0|-?[1-9][0-9]*\"/>");
    x.Close("</xs:restriction>");
    x.Close("</xs:simpleType>");
    x.Open("<xs:simpleType name=\"Empty\">");
    x.Open("<xs:restriction base=\"xs:string\">");
    x.Line("<xs:length value=\"0\"/>");
    x.Close("</xs:restriction>");
    x.Close("</xs:simpleType>");
    x.Open("<xs:simpleType name=\"AmountAttribute\">");
    x.Doc("an amount, or the empty text for a zero amount");
    x.Line("<xs:union memberTypes=\"Amount Empty\"/>");
    x.Close("</xs:simpleType>");
    x.Open("<xs:simpleType name=\"Date\">");
    x.Doc("yyyymmdd");
    x.Open("<xs:restriction base=\"xs:string\">");
    x.Line("<xs:pattern value=\"[0-9]{8}\"/>");
    x.Close("</xs:restriction>");
    x.Close("</xs:simpleType>");
    x.Open("<xs:complexType name=\"Item\">");
    x.Doc("one account: its cleaned name as Label, its non-zero amount as text");
    x.Open("<xs:simpleContent>");
    x.Open("<xs:extension base=\"Amount\">");
    x.Line("<xs:attribute name=\"Label\" type=\"xs:string\" use=\"required\"/>");
    x.Close("</xs:extension>");
    x.Close("</xs:simpleContent>");
    x.Close("</xs:complexType>");
    x.Open("<xs:complexType name=\"Total\">");
    x.Doc("a total line: an empty element with the label and amount of its account");
    x.Line("<xs:attribute name=\"Label\" type=\"xs:string\" use=\"required\"/>");
    x.Line("<xs:attribute name=\"Amount\" type=\"AmountAttribute\" use=\"required\"/>");
    x.Close("</xs:complexType>");
}

}  // namespace

std::string ReportSchemaText() {
    Xsd x;
    x.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    x.Line("<!-- The FsExport report (\"REPORT\", business prefix " +
           std::string(report::kBusinessPrefix) + "). Made by fsexport-schema from the tables");
    x.Line("     of the report writer; do not edit: run fsexport-schema > docs/report.xsd.");
    x.Line("     The file itself is Shift_JIS (code page 932) with CR LF line ends, one element");
    x.Line("     a line, indented with one tab per level. -->");
    x.Open(
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "elementFormDefault=\"unqualified\">");
    SimpleTypes(x);
    x.Open("<xs:element name=\"REPORT\">");
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    EnvelopeSection(x, "SYSTEM", report::kSystemRows);
    EnvelopeSection(x, "BASIC", report::kBasicRows);
    x.Open("<xs:element name=\"DATA\">");
    x.Open("<xs:complexType>");
    x.Open("<xs:sequence>");
    Statement(x, report::kBalanceSheetRows, 1, "the balance sheet");
    Statement(x, report::kIncomeStatementRows, 1, "the income statement");
    Statement(x, report::kCostScheduleRows, 0,
              "the schedule of cost of goods manufactured, only for a data set with a "
              "manufacturing-cost statement");
    ChangesInNetAssets(x);
    NotesList(x);
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
    x.Close("</xs:sequence>");
    x.Close("</xs:complexType>");
    x.Close("</xs:element>");
    x.Close("</xs:schema>");
    return x.Take();
}

}  // namespace fsx::tools
