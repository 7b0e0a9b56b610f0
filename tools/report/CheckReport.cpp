/*
 * Turns the bytes of one report into a CheckOutcome and prints that outcome as text or JSON.
 * CheckReportBytes reads the document first and runs the accounting checks on the tree that
 * reading yields, so an outcome without a tree carries an empty list of checks. CheckText and
 * CheckJson then work from the finished outcome and change nothing in it. CheckLine words a single
 * check and is what CheckText builds its lines from.
 */
#include "tools/report/CheckReport.h"

#include <nlohmann/json.hpp>

namespace fsx::tools {

CheckOutcome CheckReportBytes(std::string file, std::string_view bytes) {
    CheckOutcome outcome;
    outcome.file = std::move(file);
    outcome.report = ReadReport(bytes);
    if (outcome.report.WellFormed()) {
        // The checks borrow the tree; outcome.report keeps owning it, so both travel together in
        // the returned object.
        outcome.checks = RunAccountingChecks(outcome.report.doc.get());
    }
    return outcome;
}

std::string CheckLine(const CheckResult& c) {
    std::string line = c.title + ": ";
    // Dereferences left and right without testing them, so a result with status Differs or
    // DiffersAsExpected must carry both figures. The lambda runs in those two cases alone.
    auto figures = [&] {
        return c.left->name + " " + WithSeparators(c.left->amount) + ", " + c.right->name + " " +
               WithSeparators(c.right->amount) + ", difference " + WithSeparators(c.difference);
    };
    switch (c.status) {
        case CheckStatus::Ok:
            line += "ok";
            if (c.left) line += " (" + WithSeparators(c.left->amount) + ")";
            break;
        case CheckStatus::Differs:
            line += "differs: " + figures();
            break;
        case CheckStatus::DiffersAsExpected:
            line += "differs as expected: " + figures() + ": " + c.reason;
            break;
        case CheckStatus::NotChecked:
            line += "not checked: " + c.reason;
            break;
    }
    return line;
}

std::string CheckText(const CheckOutcome& o) {
    std::string out;
    for (const Fault& f : o.report.faults) {
        out += o.file + ":" + std::to_string(f.line) + ": " + f.path + ": " + f.kind + ": " +
               f.message + "\n";
    }
    int differs = 0;
    int expected = 0;
    for (const CheckResult& c : o.checks) {
        out += CheckLine(c) + "\n";
        // A comparison adds 0 or 1, so both counters are filled in one pass.
        differs += c.status == CheckStatus::Differs;
        expected += c.status == CheckStatus::DiffersAsExpected;
    }
    out += o.file + ": ";
    if (o.report.faults.empty()) {
        out += "valid";
    } else {
        out += std::to_string(o.report.faults.size()) +
               (o.report.faults.size() == 1 ? " fault" : " faults");
    }
    // Without a tree there were no checks to count, so the line ends here instead of claiming that
    // all hold.
    if (!o.report.WellFormed()) {
        out += ", not checked further\n";
        return out;
    }
    out += "; " + std::to_string(o.checks.size()) + " checks, ";
    out += differs == 0 ? "all hold" : std::to_string(differs) + " differ";
    if (expected > 0) out += ", " + std::to_string(expected) + " differ as expected";
    out += "\n";
    return out;
}

std::string CheckJson(const CheckOutcome& o) {
    using nlohmann::ordered_json;
    ordered_json j;
    j["tool"] = "fsexport-check";
    j["version"] = 1;
    j["file"] = o.file;
    j["well_formed"] = o.report.WellFormed();
    j["valid"] = o.report.Valid();
    // The test for a tree comes first because an empty list of checks must not read as a pass.
    j["checks_hold"] = o.report.WellFormed() && ChecksHold(o.checks);
    j["exit"] = o.ExitStatus();
    ordered_json faults = ordered_json::array();
    for (const Fault& f : o.report.faults) {
        faults.push_back(
            {{"line", f.line}, {"path", f.path}, {"kind", f.kind}, {"message", f.message}});
    }
    j["faults"] = std::move(faults);
    ordered_json checks = ordered_json::array();
    for (const CheckResult& c : o.checks) {
        ordered_json e;
        e["check"] = c.check;
        e["path"] = c.path;
        e["title"] = c.title;
        e["status"] = StatusName(c.status);
        // The three keys are written together or not at all, so a reader can test for one of them.
        if (c.left && c.right) {
            e["left"] = {{"name", c.left->name}, {"amount", c.left->amount}};
            e["right"] = {{"name", c.right->name}, {"amount", c.right->amount}};
            e["difference"] = c.difference;
        }
        e["reason"] = c.reason;
        checks.push_back(std::move(e));
    }
    j["checks"] = std::move(checks);
    // Texts of a report that does not decode carry U+FFFD already; replace stays a safeguard.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace fsx::tools
