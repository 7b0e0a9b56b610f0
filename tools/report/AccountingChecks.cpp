/*
 * Checks that the figures of a report document agree with each other and lists every comparison
 * with its outcome. One pass first looks for items repeated across the non-current asset
 * subsections, then walks the balance sheet sections and the two step-by-step statements, and only
 * then compares the statements with one another. The order matters, because the later checks use
 * the section figures, the outcome of the statement walk and the repeated items found before them.
 * A difference is explained where a known rule accounts for it, and a figure that cannot be read
 * or overflows gives a not-checked result instead of a false difference.
 */
#include "tools/report/AccountingChecks.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <span>
#include <string_view>

#include "src/report/EquityItemTable.h"
#include "tools/report/ReportNode.h"

namespace fsx::tools {
namespace {

// A sum that notices when it leaves the 64-bit range.
struct Sum {
    // After an overflow this holds the wrapped 64-bit result, so it means something only while
    // overflow is false.
    std::int64_t value = 0;
    bool overflow = false;
    void Add(std::int64_t v, int sign = 1) {
        if (sign < 0) {
            // Subtracts directly instead of adding -v, since the lowest 64-bit value has no
            // positive counterpart. The flag is or-ed in, so a later sum that fits again cannot
            // clear it.
            overflow |= __builtin_sub_overflow(value, v, &value);
        } else {
            overflow |= __builtin_add_overflow(value, v, &value);
        }
    }
};

// What SectionOf learns about one section. A missing section keeps these defaults, so it counts as
// a readable figure of 0.
struct Section {
    std::optional<std::int64_t> amount;  // the Amount attribute
    Sum parts;                           // its items and the figures of its subsections
    bool hasParts = false;
    bool amountBroken = false;  // an Amount that is no integer
    bool partsBroken = false;   // an amount of its items or subsections that is no integer
    // The stated Amount wins over the computed sum. With an Amount of 500 and parts of 498 the
    // figure is 500, and the gap of 2 shows only in the section-sum check, not in the checks that
    // use the section.
    std::int64_t Figure() const { return amount ? *amount : parts.value; }
    // Unreadable parts spoil the figure only where it must come from them; a readable Amount
    // stands on its own. Overflow follows the same rule.
    bool FigureBroken() const { return amountBroken || (!amount && partsBroken); }
    bool Overflow() const { return !amount && parts.overflow; }
};

// The items repeated at the end of each non-current asset subsection. A total of 0 means that
// there is nothing to explain, whatever names holds.
struct Unclassified {
    std::int64_t total = 0;  // of one listing
    std::string names;       // "未分類固定資産 1,234, ..."
    bool Any() const { return total != 0; }
    // A difference of one to three listings.
    bool Explains(std::int64_t d) const {
        // Testing total first also keeps the remainder from dividing by zero. With a total of 500,
        // a difference of -1000 is two listings and is explained, 700 is no multiple, and 2000
        // would be four listings and is refused. The sign does not matter.
        if (total == 0 || d == 0 || d % total != 0) return false;
        std::int64_t k = std::llabs(d / total);
        return k >= 1 && k <= 3;
    }
};

class Checker {
  public:
    explicit Checker(xmlDoc* doc) : root_(ReportNode::Root(doc)) {}

    // Meant to be called once for each Checker: it moves the results out at the end, and the names
    // of the repeated items would be appended a second time.
    std::vector<CheckResult> Run() {
        ReportNode data = root_.Child("DATA");
        ReportNode bs = data.Child("BalanceSheet");
        ReportNode pl = data.Child("IncomeStatement");
        ReportNode cs = data.Child("ScheduleCostGoodsManufactured");
        ReportNode cna = data.Child("StatementChangesNetAssets");
        // Has to come before the first SectionOf, whose section-sum checks already ask for the
        // reason built from it.
        FindUnclassified(bs);

        // Sections and totals first (their figures feed the main checks), listed after them.
        Section assets = SectionOf(bs.Child("Assets"));
        Section liabilities = SectionOf(bs.Child("Liabilities"));
        Section netAssets = SectionOf(bs.Child("NetAssets"));
        std::optional<std::int64_t> netIncome;
        bool plAddsUp = true;
        if (pl) Statement(pl, kIncomeSteps, netIncome, plAddsUp);
        std::optional<std::int64_t> made;
        bool csAddsUp = true;
        if (cs) Statement(cs, kCostSteps, made, csAddsUp);
        // Sets aside the results gathered so far, so that the main checks come first in the list.
        // A moved-from vector has no promised content, hence the clear after it.
        std::vector<CheckResult> details = std::move(results_);
        results_.clear();

        BalanceCheck(bs, assets, liabilities, netAssets);
        NetIncomeCheck(pl, cna, plAddsUp);
        if (cs) GoodsManufacturedCheck(pl, cs, made);
        EquityChecks(bs, cna, netAssets);
        for (CheckResult& r : details) results_.push_back(std::move(r));
        return std::move(results_);
    }

  private:
    // One line of a statement. A step that is no total goes into the running result with its sign;
    // a total is compared with that result, and its own sign is not used.
    struct Step {
        const char* element;
        bool total;
        int sign;  // how a section's figure goes into the running result
    };
    // The order is part of the calculation, since each total is checked against what came before
    // it. Sales of 1000 and a cost of sales of 600 make 400, which GrossProfit must state; 400 is
    // then the start for OperatingIncome.
    static constexpr Step kIncomeSteps[] = {
        {"NetSales", false, 1},
        {"CostOfSales", false, -1},
        {"GrossProfit", true, 0},
        {"SellingGeneralAndAdministrativeExpenses", false, -1},
        {"OperatingIncome", true, 0},
        {"NonOperatingIncome", false, 1},
        {"NonOperatingExpenses", false, -1},
        {"OrdinaryIncome", true, 0},
        {"ExtraordinaryIncome", false, 1},
        {"ExtraordinaryLoss", false, -1},
        {"IncomeBeforeIncomeTaxes", true, 0},
        {"IncomeTaxes", false, -1},
        {"NetIncome", true, 0},
    };
    // Costs of 100, 50 and 30 make 180; beginning inventories of 20 raise that to 200, and closing
    // inventories of 15 leave 185 as the cost of finished goods.
    static constexpr Step kCostSteps[] = {
        {"MaterialCost", false, 1},
        {"LaborCost", false, 1},
        {"OverheadExpenses", false, 1},
        {"TotalProductionCostUtilized", true, 0},
        {"WorkProcessBeginningInventories", false, 1},
        {"SubtotalScheduleCostGoodsManufactured", true, 0},
        {"WorkProcessClosingInventories", false, -1},
        {"CostFinishedGoods", true, 0},
    };

    void Add(CheckResult r) { results_.push_back(std::move(r)); }

    // Compares two figures and adds the result; expected tells whether a difference follows
    // from the rules, and why. cut is the number of whole-yen amounts that one side adds up
    // where the other side is one amount cut from the same fractions of a yen: each amount is
    // truncated by less than a yen, so such sums may differ by up to cut - 1 yen.
    void Compare(std::string check, const ReportNode& at, std::string title, Figure left,
                 Figure right, const std::function<std::string(std::int64_t)>& expected = {},
                 std::int64_t cut = 0) {
        // Adds exactly one result on every path, which Statement relies on when it reads the last
        // one.
        CheckResult r;
        r.check = std::move(check);
        r.path = at.Path();
        r.title = std::move(title);
        std::int64_t d = 0;
        if (__builtin_sub_overflow(left.amount, right.amount, &d)) {
            r.status = CheckStatus::NotChecked;
            r.reason = "the figures leave the 64-bit range";
        } else if (d == 0) {
            r.status = CheckStatus::Ok;
        } else {
            // The caller's reason is tried first and the truncation rule only if that gives an
            // empty string. With a cut of 3, differences from -2 to 2 are accepted; with a cut of
            // 0 or 1 the rule never applies.
            std::string why = expected ? expected(d) : std::string();
            if (why.empty() && cut > 1 && d > -cut && d < cut) {
                why = "each of the " + std::to_string(cut) +
                      " amounts is cut to whole yen before they are added, which may lose up "
                      "to " +
                      std::to_string(cut - 1) + " yen against the amount cut once";
            }
            r.status = why.empty() ? CheckStatus::Differs : CheckStatus::DiffersAsExpected;
            r.reason = std::move(why);
        }
        // The difference is left minus right, so it is negative when the right side is larger.
        r.difference = d;
        r.left = std::move(left);
        r.right = std::move(right);
        Add(std::move(r));
    }

    void NotChecked(std::string check, const ReportNode& at, std::string title,
                    std::string reason) {
        CheckResult r;
        r.check = std::move(check);
        r.path = at.Path();
        r.title = std::move(title);
        r.status = CheckStatus::NotChecked;
        r.reason = std::move(reason);
        Add(std::move(r));
    }

    std::function<std::string(std::int64_t)> UnclassifiedReason() const {
        // Holds a pointer to this Checker, so it must not outlive it; Compare calls it before
        // returning. An empty string means that the repeated items do not account for the
        // difference.
        return [this](std::int64_t d) -> std::string {
            if (!unclassified_.Explains(d)) return "";
            return "the non-current assets without a subclass (" + unclassified_.names +
                   ") are listed in each of the three subsections, while the subsections' "
                   "amounts leave them out";
        };
    }

    // Keeps the label and the raw text of each item in document order. FindUnclassified compares
    // these as strings, so the same amount written in two ways does not match.
    static std::vector<std::pair<std::string, std::string>> ItemList(const ReportNode& n) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const ReportNode& i : n.Children("Item")) {
            out.emplace_back(i.Attribute("Label").value_or(""), i.Text());
        }
        return out;
    }

    // The items that end the lists of all three subsections alike.
    void FindUnclassified(const ReportNode& bs) {
        ReportNode nc = bs.At({"Assets", "NoncurrentAssets"});
        auto a = ItemList(nc.Child("PropertyPlantAndEquipment"));
        auto b = ItemList(nc.Child("IntangibleAssets"));
        auto c = ItemList(nc.Child("InvestmentsAndOtherAssets"));
        std::size_t n = 0;
        // Counts backwards from the ends of the lists. With lists ending in (A 100, X 50), (B 20,
        // X 50) and (X 50), n becomes 1: the last items agree, and the third list has no more to
        // compare.
        while (n < a.size() && n < b.size() && n < c.size() &&
               a[a.size() - 1 - n] == b[b.size() - 1 - n] &&
               a[a.size() - 1 - n] == c[c.size() - 1 - n]) {
            ++n;
        }
        Sum total;
        for (std::size_t k = a.size() - n; k < a.size(); ++k) {
            std::optional<std::int64_t> v = ParseAmount(a[k].second);
            // Leaves total at 0, so names collected before the unreadable amount are never used in
            // a reason.
            if (!v) return;
            total.Add(*v);
            if (!unclassified_.names.empty()) unclassified_.names += ", ";
            unclassified_.names += a[k].first + " " + WithSeparators(*v);
        }
        if (!total.overflow) unclassified_.total = total.value;
    }

    // A section's figure; adds its section-sum check when it carries an amount and parts.
    Section SectionOf(const ReportNode& node) {
        // Works from the inside out: each subsection is read by a recursive call, which adds its
        // own section-sum result before the one of the section around it.
        Section s;
        if (!node) return s;
        s.amount = node.AmountAttribute();
        // Tells an Amount that is present but unreadable from one that is absent. The first breaks
        // the figure, the second only means that the parts supply it.
        if (node.HasAmount() && !s.amount) s.amountBroken = true;
        std::int64_t count = 0;
        for (const ReportNode& c : node.Children()) {
            s.hasParts = true;
            // Counts items and subsections alike, because each is one whole-yen amount in the sum
            // and so widens the truncation allowance.
            ++count;
            if (c.Name() == "Item") {
                std::optional<std::int64_t> v = c.TextAmount();
                if (!v) {
                    s.partsBroken = true;
                    continue;
                }
                s.parts.Add(*v);
            } else {
                Section sub = SectionOf(c);
                // The state of a subsection is passed up along with its figure, as a broken or
                // overflowed figure is still added below and only these flags mark the sum as
                // unusable.
                s.partsBroken |= sub.FigureBroken();
                s.parts.overflow |= sub.Overflow();
                s.parts.Add(sub.Figure());
            }
        }
        std::string name = node.Name();
        std::string title = "section " + name + " = the sum of its items and subsections";
        if (s.amount && s.hasParts) {
            if (s.partsBroken) {
                NotChecked("section-sum", node, title, "an amount in it is no integer");
            } else if (s.parts.overflow) {
                NotChecked("section-sum", node, title, "the figures leave the 64-bit range");
            } else {
                // Three parts of 100.6 yen are listed as 100 each and add up to 300, while their
                // sum of 301.8 is cut to 301. The difference of 1 lies within the allowance for a
                // count of 3.
                Compare("section-sum", node, title, {name, *s.amount},
                        {"its items and subsections", s.parts.value}, UnclassifiedReason(), count);
            }
        }
        return s;
    }

    // Walks the steps in order, checks each total found and hands back the final running result in
    // last. addsUp is only ever cleared here, so the caller sets it to true beforehand.
    void Statement(const ReportNode& st, std::span<const Step> steps,
                   std::optional<std::int64_t>& last, bool& addsUp) {
        Sum running;
        std::string formula;
        bool broken = false;
        std::int64_t terms = 0;
        for (const Step& step : steps) {
            ReportNode e = st.Child(step.element);
            // A step that the statement leaves out counts as nothing and does not appear in the
            // formula.
            if (!e) continue;
            if (!step.total) {
                Section s = SectionOf(e);
                broken |= s.FigureBroken() || s.Overflow();
                running.Add(s.Figure(), step.sign);
                ++terms;
                // A plus sign is left out at the start of the formula but a minus is kept, giving
                // "NetSales - CostOfSales" or, with no sales, "- CostOfSales".
                formula +=
                    formula.empty() ? (step.sign < 0 ? "- " : "") : (step.sign < 0 ? " - " : " + ");
                formula += step.element;
                continue;
            }
            std::optional<std::int64_t> amount = e.AmountAttribute();
            std::string title =
                "total " + std::string(step.element) + " = " + (formula.empty() ? "0" : formula);
            if (!amount || broken || running.overflow) {
                NotChecked("statement-total", e, title,
                           !amount ? "its amount is no integer"
                                   : "a figure before it is no integer or out of range");
                addsUp = false;
            } else {
                Compare("statement-total", e, title, {step.element, *amount},
                        {formula.empty() ? "0" : formula, running.value}, {}, terms);
                // Looks at the result Compare has just added. Only an exact match keeps addsUp
                // true; a difference put down to truncation clears it too.
                if (results_.back().status != CheckStatus::Ok) addsUp = false;
            }
            // Goes on from the stated total, so that one wrong total is reported once and not
            // again in each total after it. The restart also clears earlier trouble and leaves a
            // single term for the allowance. Without a readable amount the calculated result runs
            // on.
            if (amount) {
                running = Sum{*amount};
                broken = false;
                terms = 1;
            }
            formula = step.element;
        }
        if (!broken && !running.overflow)
            last = running.value;
        else
            addsUp = false;
    }

    void BalanceCheck(const ReportNode& bs, const Section& a, const Section& l, const Section& n) {
        const std::string title = "balance sheet: assets = liabilities + net assets";
        if (!bs) {
            NotChecked("balance-sheet", root_, title, "the report has no balance sheet");
            return;
        }
        Sum right;
        right.Add(l.Figure());
        right.Add(n.Figure());
        // The figures of the sections are used whether stated or summed, so each is tested for
        // both kinds of failure before comparing.
        if (a.FigureBroken() || l.FigureBroken() || n.FigureBroken() || a.Overflow() ||
            right.overflow || l.Overflow() || n.Overflow()) {
            NotChecked("balance-sheet", bs, title, "a figure is no integer or out of range");
            return;
        }
        // Liabilities and net assets are two truncated amounts, so a difference of 1 yen either
        // way is accepted.
        Compare("balance-sheet", bs, title, {"assets", a.Figure()},
                {"liabilities + net assets", right.value}, UnclassifiedReason(), 2);
    }

    // Returns the first item whose account name matches exactly, or an empty node, which the
    // caller tests for.
    static ReportNode EquityItem(const ReportNode& cna, std::string_view name) {
        for (const ReportNode& item : cna.Children("ChangesNetAssetsItem")) {
            if (item.Child("AccountList").Text() == name) return item;
        }
        return {};
    }

    void NetIncomeCheck(const ReportNode& pl, const ReportNode& cna, bool plAddsUp) {
        const std::string title = "net income: income statement = changes in net assets";
        ReportNode ni = pl.Child("NetIncome");
        std::optional<std::int64_t> left = ni.AmountAttribute();
        if (!left) {
            // A result needs a node for its path, so the report's root stands in when the
            // statement itself is absent.
            NotChecked("net-income", pl ? pl : root_, title,
                       "the income statement carries no net income");
            return;
        }
        const char* retained = report::kEquityItemNames[report::kRetainedEarningsItem];
        ReportNode item = EquityItem(cna, retained);
        if (!item) {
            NotChecked("net-income", cna ? cna : root_, title,
                       std::string("the changes in net assets have no item ") + retained);
            return;
        }
        // Stays 0 when no change carries the net income reason, so a net income of 0 then agrees
        // and any other figure differs.
        std::int64_t right = 0;
        ReportNode during = item.Child("ChangesItemsDuringPeriod");
        for (const ReportNode& c : during.Children("ChangesItem")) {
            if (c.Child("Reason").Text() == report::kNetIncomeReason) {
                std::optional<std::int64_t> v = c.Child("Amount").TextAmount();
                if (!v) {
                    NotChecked("net-income", c, title, "the net income there is no integer");
                    return;
                }
                right = *v;
            }
        }
        Compare("net-income", ni, title, {"income statement", *left},
                {"changes in net assets", right}, [plAddsUp](std::int64_t) -> std::string {
                    // The size of the difference plays no part: once the income statement did not
                    // add up exactly, this reason covers whatever difference there is.
                    if (!plAddsUp) return "";
                    return "the income statement includes what was brought into the year "
                           "before the chosen months (a period that begins at the data set's "
                           "introduction month), the changes in net assets only the change "
                           "during the months";
                });
    }

    void GoodsManufacturedCheck(const ReportNode& pl, const ReportNode& cs,
                                std::optional<std::int64_t> made) {
        const std::string title =
            "cost schedule: goods manufactured = the cost of goods manufactured in the cost of "
            "sales";
        // Statement leaves made empty when the schedule ends on a figure that is unreadable or out
        // of range.
        if (!made) {
            NotChecked("goods-manufactured", cs, title, "the schedule does not add up to a figure");
            return;
        }
        std::string label = cs.Child("CostFinishedGoods").Attribute("Label").value_or("");
        ReportNode found;
        for (const ReportNode& i : pl.At({"CostOfSales"}).Children("Item")) {
            std::string l = i.Attribute("Label").value_or("");
            // The schedule's own label decides, and must match exactly. The search for the usual
            // wording inside a label is used only when the schedule gives none.
            if ((!label.empty() && l == label) ||
                (label.empty() && l.find("製品製造原価") != std::string::npos)) {
                found = i;
                break;
            }
        }
        if (!found) {
            NotChecked("goods-manufactured", cs, title,
                       "the cost of sales lists no item " +
                           (label.empty() ? std::string("of goods manufactured") : label));
            return;
        }
        std::optional<std::int64_t> v = found.TextAmount();
        if (!v) {
            NotChecked("goods-manufactured", found, title, "its amount is no integer");
            return;
        }
        Compare("goods-manufactured", cs, title, {"cost schedule", *made},
                {"cost of sales: " + found.Attribute("Label").value_or(""), *v});
    }

    void EquityChecks(const ReportNode& bs, const ReportNode& cna, const Section& netAssets) {
        // A report without this statement gets no equity results at all, not even one that says
        // not checked.
        if (!cna) return;
        ReportNode na = bs.At({"NetAssets"});
        Sum closingTotal;
        bool broken = false;
        for (const ReportNode& item : cna.Children("ChangesNetAssetsItem")) {
            std::string name = item.Child("AccountList").Text();
            bool itemBroken = false;  // a figure of this item that is no integer
            // An absent element counts as 0, while one with unreadable text also counts as 0 but
            // marks the item. All three figures must be read before itemBroken is passed on to
            // broken.
            auto amountOf = [&](const ReportNode& n) -> std::int64_t {
                if (!n) return 0;
                std::optional<std::int64_t> v = n.TextAmount();
                if (!v) itemBroken = true;
                return v.value_or(0);
            };
            std::int64_t previous = amountOf(item.Child("BalanceEndPreviousPeriod"));
            std::int64_t change =
                amountOf(item.At({"ChangesItemsDuringPeriod", "TotalChangesItemsDuringPeriod"}));
            std::int64_t current = amountOf(item.Child("BalanceEndCurrentPeriod"));
            closingTotal.Add(current);
            broken |= itemBroken;

            std::string title = "equity " + name + ": closing balance = the balance sheet's";
            Sum onSheet;
            bool any = false;
            bool sheetBroken = false;
            std::int64_t accounts = 0;
            for (const ReportNode& i : na.Children("Item")) {
                std::string label = i.Attribute("Label").value_or("");
                // Matches by the beginning of the label, so several accounts that start with the
                // item's name are added together. An empty name is kept out because it would match
                // every label.
                if (!name.empty() && label.compare(0, name.size(), name) == 0) {
                    std::optional<std::int64_t> v = i.TextAmount();
                    if (!v) sheetBroken = true;
                    onSheet.Add(v.value_or(0));
                    any = true;
                    ++accounts;
                }
            }
            if (!any) {
                NotChecked("equity-closing", item, title,
                           "the balance sheet's net assets list no account named " + name);
            } else if (itemBroken || sheetBroken || onSheet.overflow) {
                NotChecked("equity-closing", item, title, "a figure is no integer or out of range");
            } else {
                Compare("equity-closing", item, title, {"changes in net assets", current},
                        {"balance sheet", onSheet.value});
            }
            Sum opened;
            opened.Add(previous);
            opened.Add(change);
            std::string changeTitle =
                "equity " + name + ": previous balance + changes = closing balance";
            if (itemBroken || opened.overflow) {
                NotChecked("equity-change", item, changeTitle,
                           "a figure is no integer or out of range");
            } else {
                // The allowance grows with the accounts behind the item. With one account or none
                // the cut is 2 and a 1 yen difference is accepted; with three accounts it is 4,
                // for up to 3 yen.
                Compare("equity-change", item, changeTitle,
                        {"previous balance + changes", opened.value}, {"closing balance", current},
                        {}, std::max<std::int64_t>(accounts, 1) + 1);
            }
        }
        const std::string title = "equity items: closing balances = the balance sheet's net assets";
        if (!na) {
            NotChecked("equity-total", cna, title, "the balance sheet has no net assets");
        } else if (broken || closingTotal.overflow || netAssets.FigureBroken() ||
                   netAssets.Overflow()) {
            NotChecked("equity-total", cna, title, "a figure is no integer or out of range");
        } else {
            // The items directly under net assets set the allowance: four of them accept up to 3
            // yen, while one or none demands an exact match.
            Compare("equity-total", cna, title, {"changes in net assets", closingTotal.value},
                    {"balance sheet", netAssets.Figure()}, {},
                    static_cast<std::int64_t>(na.Children("Item").size()));
        }
    }

    ReportNode root_;
    Unclassified unclassified_;
    std::vector<CheckResult> results_;
};

}  // namespace

// Without a document the list is empty, which ChecksHold accepts.
std::vector<CheckResult> RunAccountingChecks(xmlDoc* doc) {
    if (doc == nullptr) return {};
    return Checker(doc).Run();
}

// Only an unexplained difference fails. Checks that could not be made pass here, so a caller that
// cares about them has to look at the statuses itself.
bool ChecksHold(const std::vector<CheckResult>& checks) {
    for (const CheckResult& c : checks) {
        if (c.status == CheckStatus::Differs) return false;
    }
    return true;
}

const char* StatusName(CheckStatus status) {
    switch (status) {
        case CheckStatus::Ok:
            return "ok";
        case CheckStatus::Differs:
            return "differs";
        case CheckStatus::DiffersAsExpected:
            return "differs-as-expected";
        case CheckStatus::NotChecked:
            return "not-checked";
    }
    // Reached only by a value outside the enumerators. Having no default case lets compilers warn
    // when a new status is not handled.
    return "";
}

std::string WithSeparators(std::int64_t amount) {
    std::string digits = std::to_string(amount);
    std::size_t first = digits[0] == '-' ? 1 : 0;
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Puts a comma wherever a multiple of three digits is left: -1234567 becomes -1,234,567.
        // Comparing with first keeps -123 from turning into -,123.
        if (i > first && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace fsx::tools
