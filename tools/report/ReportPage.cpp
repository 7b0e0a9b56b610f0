/*
 * Renders a checked report as one HTML page and as CSV files. Both forms flatten the three
 * statements with CollectLines and the changes in net assets with EquityRows, so they show the
 * same rows and differ in formatting. The page functions append to one growing string, and text
 * from the report passes through Html on its way in. Elements are reached through ReportNode,
 * whose empty results let a page be made even when parts of the report, or the whole tree, are
 * absent.
 */
#include "tools/report/ReportPage.h"

#include <algorithm>
#include <map>
#include <span>
#include <string_view>

#include "src/report/EquityItemTable.h"
#include "src/report/StatementTables.h"
#include "tools/report/ReportNode.h"

namespace fsx::tools {
namespace {

// Captions of the statements and of the sections, for elements that carry no label of their
// own (no account of their code in the data set).
const std::map<std::string, std::string, std::less<>>& Captions() {
    static const std::map<std::string, std::string, std::less<>> captions = {
        {"BalanceSheet", "貸借対照表"},
        {"IncomeStatement", "損益計算書"},
        {"ScheduleCostGoodsManufactured", "製造原価報告書"},
        {"Assets", "資産の部"},
        {"CurrentAssets", "流動資産"},
        {"NoncurrentAssets", "固定資産"},
        {"PropertyPlantAndEquipment", "有形固定資産"},
        {"IntangibleAssets", "無形固定資産"},
        {"InvestmentsAndOtherAssets", "投資その他の資産"},
        {"DeferredAssets", "繰延資産"},
        {"Liabilities", "負債の部"},
        {"CurrentLiabilities", "流動負債"},
        {"NoncurrentLiabilities", "固定負債"},
        {"NetAssets", "純資産の部"},
        {"NetSales", "売上高"},
        {"CostOfSales", "売上原価"},
        {"GrossProfit", "売上総利益"},
        {"SellingGeneralAndAdministrativeExpenses", "販売費及び一般管理費"},
        {"OperatingIncome", "営業利益"},
        {"NonOperatingIncome", "営業外収益"},
        {"NonOperatingExpenses", "営業外費用"},
        {"OrdinaryIncome", "経常利益"},
        {"ExtraordinaryIncome", "特別利益"},
        {"ExtraordinaryLoss", "特別損失"},
        {"IncomeBeforeIncomeTaxes", "税引前当期純利益"},
        {"IncomeTaxes", "法人税等"},
        {"NetIncome", "当期純利益"},
        {"MaterialCost", "材料費"},
        {"LaborCost", "労務費"},
        {"OverheadExpenses", "経費"},
        {"TotalProductionCostUtilized", "当期総製造費用"},
        {"WorkProcessBeginningInventories", "期首仕掛品棚卸高"},
        {"SubtotalScheduleCostGoodsManufactured", "合計"},
        {"WorkProcessClosingInventories", "期末仕掛品棚卸高"},
        {"CostFinishedGoods", "当期製品製造原価"},
    };
    return captions;
}

// An element without an entry is shown under its own element name, so a new one stays visible on
// the page.
std::string Caption(const std::string& element) {
    auto it = Captions().find(element);
    return it != Captions().end() ? it->second : element;
}

// Escapes the characters that matter in element text and in quoted attribute values, so it serves
// for both. It works byte by byte; the bytes of a multibyte UTF-8 character are all 0x80 or above
// and pass through unchanged.
std::string Html(std::string_view text) {
    std::string s;
    s.reserve(text.size());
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
            case '\'':
                s += "&#39;";
                break;
            default:
                s += c;
        }
    }
    return s;
}

// "20240401" becomes 2024年04月01日, with the zeros kept. Only the length is tested; a text of
// another length, such as an empty one, is returned as it stands.
std::string Date(const std::string& yyyymmdd) {
    if (yyyymmdd.size() != 8) return yyyymmdd;
    return yyyymmdd.substr(0, 4) + "年" + yyyymmdd.substr(4, 2) + "月" + yyyymmdd.substr(6, 2) +
           "日";
}

// One row of a statement: an element with its label, depth and amount.
struct StatementLine {
    std::string element;
    std::string label;
    int level = 0;  // 1 for the statement's own sections
    bool item = false;
    // Empty when the element has no amount or one that is no integer; it is then left blank,
    // unlike an amount of 0.
    std::optional<std::int64_t> amount;
    std::string path;
};

// The rows below node, depth first. Paths are made here as xmlGetNodePath makes them (an index
// only among siblings of the same name), sibling by sibling, so a section of many thousand
// items costs linear time.
void CollectLines(const ReportNode& node, int level, const std::string& path,
                  std::vector<StatementLine>& out) {
    std::vector<ReportNode> children = node.Children();
    std::map<std::string, int, std::less<>> total;
    // The names are counted before any path is made, because the first of several siblings already
    // needs its index. Three Item elements become Item[1], Item[2] and Item[3], while a single one
    // stays plain Item.
    for (const ReportNode& c : children) ++total[c.Name()];
    std::map<std::string, int, std::less<>> seen;
    for (const ReportNode& c : children) {
        StatementLine line;
        line.element = c.Name();
        line.item = line.element == "Item";
        line.level = level;
        line.path = path + "/" + line.element;
        int n = ++seen[line.element];
        if (total[line.element] > 1) line.path += "[" + std::to_string(n) + "]";
        std::optional<std::string> label = c.Attribute("Label");
        // An empty label is treated like a missing one.
        line.label = label && !label->empty() ? *label : Caption(line.element);
        // An item carries its amount as text, a section in its Amount attribute.
        line.amount = line.item ? c.TextAmount() : c.AmountAttribute();
        // Both copies are taken before line is moved into out; reading line after that would give
        // unspecified contents.
        const bool item = line.item;
        const std::string childPath = line.path;
        out.push_back(std::move(line));
        // Items end the descent, so elements inside an item never become rows. The parent was
        // added above, which puts a section's row ahead of its contents.
        if (!item) CollectLines(c, level + 1, childPath, out);
    }
}

// Decides by the element name alone, looking through the row tables of the income statement and
// the cost schedule, whichever statement the row came from.
bool IsTotal(std::string_view element) {
    for (auto rows : {std::span<const report::StatementRow>(report::kIncomeStatementRows),
                      std::span<const report::StatementRow>(report::kCostScheduleRows)}) {
        for (const report::StatementRow& r : rows) {
            if (r.op == report::StatementOp::Total && element == r.element) return true;
        }
    }
    return false;
}

struct Statement {
    const char* element;
    const char* id;  // page anchor and CSV name
};
// The order here is the order of the sections on the page and of the CSV files.
constexpr Statement kStatements[] = {
    {"BalanceSheet", "balance-sheet"},
    {"IncomeStatement", "income-statement"},
    {"ScheduleCostGoodsManufactured", "cost-schedule"},
};

struct EquityRow {
    std::string name;
    std::int64_t previous = 0, netIncome = 0, change = 0, current = 0;
};

// Makes one row per ChangesNetAssetsItem, in document order. Missing elements need no test of
// their own: a missing ChangesItemsDuringPeriod yields an empty node, whose children are empty
// too, and the amounts end as 0.
std::vector<EquityRow> EquityRows(const ReportNode& cna) {
    std::vector<EquityRow> rows;
    // A missing element and a text that is no integer both count as 0 here, so the row can always
    // be added up.
    auto amount = [](const ReportNode& n) { return n ? n.TextAmount().value_or(0) : 0; };
    for (const ReportNode& item : cna.Children("ChangesNetAssetsItem")) {
        EquityRow r;
        r.name = item.Child("AccountList").Text();
        r.previous = amount(item.Child("BalanceEndPreviousPeriod"));
        ReportNode during = item.Child("ChangesItemsDuringPeriod");
        r.change = amount(during.Child("TotalChangesItemsDuringPeriod"));
        for (const ReportNode& c : during.Children("ChangesItem")) {
            // Net income is found by its reason text, which must equal the constant exactly. It is
            // shown beside the total change and not added to it. If several entries match, the
            // last one stands.
            if (c.Child("Reason").Text() == report::kNetIncomeReason) {
                r.netIncome = amount(c.Child("Amount"));
            }
        }
        r.current = amount(item.Child("BalanceEndCurrentPeriod"));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Any value other than "2", a missing Select included, gives the title for shareholders' equity.
std::string EquityTitle(const ReportNode& cna) {
    return cna.Child("Select").Text() == "2" ? "社員資本等変動計算書" : "株主資本等変動計算書";
}

// The class names here are the ones written by the functions below, so renaming one means changing
// both places. The indents stop at lv6, which is where StatementTable caps the level.
const char* kCss = R"(
:root { color-scheme: light; }
body { font-family: "IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Hiragino Sans", "Yu Gothic", "Meiryo", sans-serif;
       margin: 2em auto; max-width: 60em; padding: 0 1.5em; color: #111; background: #fff; line-height: 1.5; }
h1 { font-size: 1.6em; margin: 0 0 .4em; }
h2 { font-size: 1.25em; border-bottom: 2px solid #333; padding-bottom: .2em; margin-top: 2em; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: .15em .6em; vertical-align: top; }
table.basic { width: auto; margin-bottom: 1em; }
table.basic th { text-align: left; font-weight: normal; color: #555; padding-left: 0; }
table.statement { margin-top: .5em; }
table.statement thead th { border-bottom: 1px solid #333; text-align: left; }
table.statement td, table.grid td { border-bottom: 1px solid #e3e3e3; }
th.amount, td.amount { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; width: 11em; }
tr.section td, tr.total td { font-weight: bold; }
tr.total td { border-top: 1px solid #999; }
tr.lv1 td.label { padding-left: .6em; } tr.lv2 td.label { padding-left: 2em; }
tr.lv3 td.label { padding-left: 3.4em; } tr.lv4 td.label { padding-left: 4.8em; }
tr.lv5 td.label { padding-left: 6.2em; } tr.lv6 td.label { padding-left: 7.6em; }
table.grid th { border-bottom: 1px solid #333; text-align: right; }
table.grid th:first-child { text-align: left; }
table.grid tr.sum td { font-weight: bold; border-top: 1px solid #999; }
section.checks { border: 1px solid #ccc; padding: .3em 1em .8em; margin-top: 1em; }
section.checks h2 { margin-top: .4em; border: none; }
p.verdict { font-weight: bold; margin: .2em 0; }
p.verdict.good { color: #15603a; } p.verdict.bad { color: #a11; }
ul.faults { color: #a11; font-family: monospace; font-size: .9em; }
table.checks td { font-size: .9em; border-bottom: 1px solid #eee; }
td.status { white-space: nowrap; }
tr.differs td.status { color: #a11; font-weight: bold; }
tr.expected td.status { color: #8a5a00; }
tr.not-checked td.status { color: #666; }
div.note { margin: .4em 0 .4em 1.2em; }
div.note > div.note-name { color: #777; font-size: .8em; }
div.note > p { margin: .1em 0; }
section.notes > div.note { margin-left: 0; }
@page { size: A4; margin: 15mm 12mm; }
@media print {
  body { margin: 0; max-width: none; padding: 0; font-size: 10pt; }
  section.statement, section.notes { break-before: page; }
  tr { break-inside: avoid; }
  thead { display: table-header-group; }
  details > summary { display: none; }
}
)";

void StatementTable(std::string& h, const ReportNode& st, const char* id) {
    std::vector<StatementLine> lines;
    // Starting from the element's real path makes the row paths take the same form as the paths in
    // the list of faults.
    CollectLines(st, 1, st.Path(), lines);
    h += "<section class=\"statement\" id=\"" + std::string(id) + "\">\n<h2>" +
         Html(Caption(st.Name())) + "</h2>\n<table class=\"statement\">\n";
    h += "<thead><tr><th>科目</th><th class=\"amount\">金額（円）</th></tr></thead>\n<tbody>\n";
    for (const StatementLine& l : lines) {
        // The item test comes first, so the row tables are searched for sections only.
        std::string cls = l.item ? "item" : IsTotal(l.element) ? "total" : "section";
        // The cap affects only the class: a row at level 8 is indented as lv6, since the style
        // sheet has no deeper rule.
        h += "<tr class=\"" + cls + " lv" + std::to_string(std::min(l.level, 6)) +
             "\" data-path=\"" + Html(l.path) + "\"><td class=\"label\">" + Html(l.label) +
             "</td><td class=\"amount\">" + (l.amount ? PageAmount(*l.amount) : "") +
             "</td></tr>\n";
    }
    h += "</tbody>\n</table>\n</section>\n";
}

void EquityGrid(std::string& h, const ReportNode& cna) {
    std::vector<EquityRow> rows = EquityRows(cna);
    h += "<section class=\"statement\" id=\"changes-in-net-assets\">\n<h2>" +
         Html(EquityTitle(cna)) + "</h2>\n<table class=\"grid\">\n";
    h += "<thead><tr><th>項目</th><th>前期末残高</th><th>当期純利益</th><th>当期変動額合計</th>"
         "<th>当期末残高</th></tr></thead>\n<tbody>\n";
    // Collects the four column sums for the closing row; the remaining members start at 0.
    EquityRow sum{"合計"};
    bool overflow = false;
    for (const EquityRow& r : rows) {
        // A net income of 0 leaves its cell blank, whereas the other three columns print the 0.
        h += "<tr><td>" + Html(r.name) + "</td><td class=\"amount\">" + PageAmount(r.previous) +
             "</td><td class=\"amount\">" + (r.netIncome ? PageAmount(r.netIncome) : "") +
             "</td><td class=\"amount\">" + PageAmount(r.change) + "</td><td class=\"amount\">" +
             PageAmount(r.current) + "</td></tr>\n";
        // The builtin stores the wrapped sum and returns true on overflow. After that the sums are
        // of no use, which is why the flag is never cleared and suppresses the closing row.
        overflow |= __builtin_add_overflow(sum.previous, r.previous, &sum.previous) ||
                    __builtin_add_overflow(sum.netIncome, r.netIncome, &sum.netIncome) ||
                    __builtin_add_overflow(sum.change, r.change, &sum.change) ||
                    __builtin_add_overflow(sum.current, r.current, &sum.current);
    }
    // A grid without rows gets no closing row of zeros.
    if (!rows.empty() && !overflow) {
        h += "<tr class=\"sum\"><td>合計</td><td class=\"amount\">" + PageAmount(sum.previous) +
             "</td><td class=\"amount\">" + (sum.netIncome ? PageAmount(sum.netIncome) : "") +
             "</td><td class=\"amount\">" + PageAmount(sum.change) + "</td><td class=\"amount\">" +
             PageAmount(sum.current) + "</td></tr>\n";
    }
    h += "</tbody>\n</table>\n</section>\n";
}

// Mirrors the nesting of the notes: a Line element becomes a paragraph, and any other element a
// block with its name and, by recursion, its children. Text standing directly in such an element
// is not shown, because only child elements are visited.
void Notes(std::string& h, const ReportNode& node) {
    for (const ReportNode& c : node.Children()) {
        if (c.Name() == "Line") {
            h += "<p>" + Html(c.Text()) + "</p>\n";
            continue;
        }
        h += "<div class=\"note\" data-element=\"" + Html(c.Name()) +
             "\"><div class=\"note-name\">" + Html(c.Name()) + "</div>\n";
        Notes(h, c);
        h += "</div>\n";
    }
}

void Checks(std::string& h, const CheckOutcome& o) {
    h += "<section class=\"checks\" id=\"checks\">\n<h2>検査結果</h2>\n";
    int differs = 0;
    // Counts unexpected differences only; expected ones and checks that were not made do not
    // change the verdict's wording.
    for (const CheckResult& c : o.checks) differs += c.status == CheckStatus::Differs;
    // The colour follows Holds(), which also requires a parsed tree and an empty list of faults,
    // so a single schema fault turns it bad even when the amounts agree.
    bool good = o.Holds();
    std::string verdict;
    if (o.report.faults.empty()) {
        verdict = "スキーマに適合しています。";
    } else {
        verdict = "形式の誤りが " + std::to_string(o.report.faults.size()) + " 件あります。";
    }
    verdict += differs == 0 ? " 金額の検査 " + std::to_string(o.checks.size()) +
                                  " 件はすべて一致しています。"
                            : " 金額の検査で " + std::to_string(differs) + " 件が一致しません。";
    h += "<p class=\"verdict " + std::string(good ? "good" : "bad") + "\">" + Html(verdict) +
         "</p>\n";
    if (!o.report.faults.empty()) {
        h += "<ul class=\"faults\">\n";
        for (const Fault& f : o.report.faults) {
            h += "<li>" + std::to_string(f.line) + ": " + Html(f.path) + ": " + Html(f.kind) +
                 ": " + Html(f.message) + "</li>\n";
        }
        h += "</ul>\n";
    }
    auto row = [&](const CheckResult& c) {
        // These names are tied to the rules in kCss and differ from StatusName in one case:
        // "expected" stands for differs-as-expected.
        const char* cls = c.status == CheckStatus::Ok                  ? "ok"
                          : c.status == CheckStatus::Differs           ? "differs"
                          : c.status == CheckStatus::DiffersAsExpected ? "expected"
                                                                       : "not-checked";
        std::string line = CheckLine(c);
        // Cuts off the title and the ": " that CheckLine puts first, since the title has its own
        // cell. For the title "A", the line "A: ok (5)" leaves "ok (5)". A change to that prefix
        // must be made here too; the min keeps substr within range.
        std::string detail = line.substr(std::min(line.size(), c.title.size() + 2));
        h += "<tr class=\"" + std::string(cls) + "\"><td class=\"status\">" +
             std::string(StatusName(c.status)) + "</td><td>" + Html(c.title) + "</td><td>" +
             Html(detail) + "</td></tr>\n";
    };
    // Pointers avoid copying the results. They stay valid because o.checks is not changed while
    // the page is written.
    std::vector<const CheckResult*> notable;
    std::vector<const CheckResult*> ok;
    for (const CheckResult& c : o.checks) {
        (c.status == CheckStatus::Ok ? ok : notable).push_back(&c);
    }
    // Everything that is not plainly ok is listed openly, expected differences and unmade checks
    // included.
    if (!notable.empty()) {
        h += "<table class=\"checks\">\n";
        for (const CheckResult* c : notable) row(*c);
        h += "</table>\n";
    }
    if (!ok.empty()) {
        // The checks that passed are folded away behind a summary with their number, so they do
        // not bury the ones above.
        h += "<details><summary>一致した検査 " + std::to_string(ok.size()) +
             " 件</summary>\n<table class=\"checks\">\n";
        for (const CheckResult* c : ok) row(*c);
        h += "</table>\n</details>\n";
    }
    h += "</section>\n";
}

}  // namespace

// Replaces the minus sign with the triangle used in Japanese accounts: -1234567 is first
// "-1,234,567" and then "△1,234,567". Dropping one byte is enough because the sign is plain ASCII.
std::string PageAmount(std::int64_t amount) {
    std::string s = WithSeparators(amount);
    if (amount < 0) s = "△" + s.substr(1);
    return s;
}

// Works without a parsed tree as well: the root is then an empty node, the header cells are blank,
// the checks section lists the faults, and no statement follows.
std::string ReportPageHtml(const CheckOutcome& o, const PageOptions& options) {
    ReportNode root = ReportNode::Root(o.report.doc.get());
    ReportNode system = root.Child("SYSTEM");
    ReportNode basic = root.Child("BASIC");
    ReportNode data = root.Child("DATA");
    std::string company = basic.Child("KOMONSAKINAME").Text();

    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
    h += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // The style sheet goes in unescaped, since Html would break its quoted font names and its ">"
    // selectors.
    h += "<title>決算書 " + Html(company) + "</title>\n<style>" + kCss +
         "</style>\n</head>\n<body>\n";
    h += "<header>\n<h1>決算書</h1>\n<table class=\"basic\">\n";
    h += "<tr><th>会社名</th><td id=\"company\">" + Html(company) + "</td></tr>\n";
    h += "<tr><th>事業年度</th><td id=\"period\">" +
         Html(Date(basic.Child("JIGYOUNENDOFROM").Text())) + "～" +
         Html(Date(basic.Child("JIGYOUNENDOTO").Text())) + "</td></tr>\n";
    // The months come from the caller's options, and a fixed remark takes their place when none
    // are given.
    h += "<tr><th>集計月</th><td id=\"months\">" +
         Html(options.months.empty() ? std::string("（レポートには記録されていません）")
                                     : options.months) +
         "</td></tr>\n";
    h += "<tr><th>製品</th><td id=\"product\">" + Html(system.Child("PROGRAMNAME").Text()) + " " +
         Html(system.Child("PROGRAMVER").Text()) + "</td></tr>\n";
    h += "<tr><th>ファイル</th><td>" + Html(o.file) + "</td></tr>\n";
    h += "</table>\n</header>\n";
    Checks(h, o);
    for (const Statement& s : kStatements) {
        ReportNode st = data.Child(s.element);
        // A statement missing from the report is left out altogether, without an empty heading.
        if (st) StatementTable(h, st, s.id);
    }
    ReportNode cna = data.Child("StatementChangesNetAssets");
    if (cna) EquityGrid(h, cna);
    ReportNode notes = data.Child("ListNotesNonConsolidated");
    if (notes) {
        h += "<section class=\"notes\" id=\"notes\">\n<h2>個別注記表</h2>\n";
        // The notes element can be present with nothing in it; this sentence then stands in its
        // place, and the call below adds nothing.
        if (notes.Children().empty()) h += "<p>表示する注記はありません。</p>\n";
        Notes(h, notes);
        h += "</section>\n";
    }
    h += "</body>\n</html>\n";
    return h;
}

namespace {

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside
// it: a"b becomes "a""b".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string s = "\"";
    for (char c : text) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + "\"";
}

}  // namespace

// Makes one file for each statement the report contains, so the list is shorter when some are
// missing and empty when there is no tree.
std::vector<CsvFile> StatementCsvFiles(const CheckOutcome& o) {
    std::vector<CsvFile> files;
    ReportNode data = ReportNode::Root(o.report.doc.get()).Child("DATA");
    for (const Statement& s : kStatements) {
        ReportNode st = data.Child(s.element);
        if (!st) continue;
        std::vector<StatementLine> lines;
        CollectLines(st, 1, st.Path(), lines);
        CsvFile f{std::string(s.id) + ".csv", "科目,階層,金額\r\n"};
        for (const StatementLine& l : lines) {
            // Levels are written as they are, without the page's cap of 6, and amounts as plain
            // digits with an ordinary minus sign, so that programs can read them. A missing amount
            // leaves the field empty.
            f.text += CsvField(l.label) + "," + std::to_string(l.level) + "," +
                      (l.amount ? std::to_string(*l.amount) : "") + "\r\n";
        }
        files.push_back(std::move(f));
    }
    ReportNode cna = data.Child("StatementChangesNetAssets");
    if (cna) {
        CsvFile f{"changes-in-net-assets.csv",
                  "項目,前期末残高,当期純利益,当期変動額合計,当期末残高\r\n"};
        // Unlike the page, this writes a net income of 0 as 0 and adds no row of sums, so the file
        // holds just the report's own items.
        for (const EquityRow& r : EquityRows(cna)) {
            f.text += CsvField(r.name) + "," + std::to_string(r.previous) + "," +
                      std::to_string(r.netIncome) + "," + std::to_string(r.change) + "," +
                      std::to_string(r.current) + "\r\n";
        }
        files.push_back(std::move(f));
    }
    return files;
}

}  // namespace fsx::tools
