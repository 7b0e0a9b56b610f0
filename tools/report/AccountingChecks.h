// The accounting checks of a parsed report: the balance sheet balances, the income statement's
// net income is the one of the changes in net assets, the cost schedule's result is the cost of
// goods manufactured in the cost of sales, each equity item closes at its balance-sheet figure,
// each section carrying an amount is the sum of its items and subsections, and each total of
// the income statement and the cost schedule follows from the sections before it.
//
// Where the writer's rules make two figures differ in a sound report, the check says so
// (DiffersAsExpected) with the reason, instead of calling it a fault:
// - every amount is cut to whole yen by itself, so a sum of n of them may differ from the one
//   amount of their section's account by up to n - 1 yen;
// - a non-current asset without a subclass is listed in each of the three subsections, while
//   the amounts of the subsections (and of the non-current assets) come from the host's
//   section accounts;
// - when the chosen months begin at the data set's introduction month, the income statement
//   includes what was brought into the year before them and the changes in net assets only the
//   change during the months. The report does not record the months, so this is taken to be the
//   case when the income statement adds up by itself.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fsx::tools {

enum class CheckStatus { Ok, Differs, DiffersAsExpected, NotChecked };

struct Figure {
    std::string name;  // what the amount is, e.g. "assets" or "liabilities + net assets"
    std::int64_t amount = 0;
};

struct CheckResult {
    std::string check;  // balance-sheet, net-income, goods-manufactured, equity-closing,
                        // equity-total, equity-change, section-sum, statement-total
    std::string path;   // the element the check is about
    std::string title;  // what is checked, one line (UTF-8)
    CheckStatus status = CheckStatus::Ok;
    std::optional<Figure> left;
    std::optional<Figure> right;
    std::int64_t difference = 0;  // left - right
    std::string reason;           // why a difference is expected, or why nothing was checked
};

std::vector<CheckResult> RunAccountingChecks(xmlDoc* doc);

// True when no check differs unexpectedly.
bool ChecksHold(const std::vector<CheckResult>& checks);

const char* StatusName(CheckStatus status);  // "ok", "differs", "differs-as-expected", ...

// 1234567 as "1,234,567", -5 as "-5".
std::string WithSeparators(std::int64_t amount);

}  // namespace fsx::tools
