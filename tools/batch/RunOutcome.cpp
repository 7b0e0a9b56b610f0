/*
 * Turns the transcript, the end of the process and its stderr text into one outcome with a
 * message. ClassifyRun first reads all the transcript's lines, collecting message boxes, script
 * errors and the posted result, and then tests them in order of weight: a bad end of the process,
 * a script error, an unreadable line, a missing result, and last the result itself. The first test
 * that applies decides, so the order of the returns is part of the rules.
 */
#include "tools/batch/RunOutcome.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

namespace fsx::batch {

namespace {

struct Shown {
    std::string text;
    std::string icon;
};

// The last line that is not blank, trimmed; empty when there is none.
std::string LastLine(const std::string& text) {
    std::string last, line;
    std::istringstream in(text);
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    return OneLine(last);
}

}  // namespace

// Blank lines vanish without leaving a gap: "  a \n\n b" becomes "a b".
std::string OneLine(const std::string& text) {
    std::string out, line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        const std::size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos) continue;
        const std::size_t e = line.find_last_not_of(" \t\r");
        if (!out.empty()) out += ' ';
        out += line.substr(b, e - b + 1);
    }
    return out;
}

RunOutcome ClassifyRun(const std::string& transcript, const ChildResult& end,
                       const std::string& stderrText) {
    std::vector<Shown> shown;
    std::vector<std::string> errors;
    // Stays empty until a post event with an integer lparam is read, which keeps "no result" apart
    // from result 0. When several are posted, the last one counts.
    std::optional<long long> posted;
    bool readable = true;
    std::istringstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions turned off, a malformed line yields a discarded value. Reading goes on
        // after it, so that a crash or script error can still be named as the cause; readable is
        // looked at only after those.
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded() || !e.is_object() || !e.contains("event")) {
            readable = false;
            continue;
        }
        const std::string event = e.value("event", "");
        if (event == "messagebox")
            shown.push_back({e.value("text", ""), e.value("icon", "")});
        else if (event == "error")
            errors.push_back(e.value("text", ""));
        else if (event == "post" && e.contains("lparam") && e["lparam"].is_number_integer())
            posted = e["lparam"].get<long long>();
    }
    // The message that tells the outcome: the first warning (a later notice such as the
    // cancel message only follows from it), else the last message shown.
    std::string message;
    for (const Shown& s : shown)
        if (s.icon == "warning") {
            message = OneLine(s.text);
            break;
        }
    // This also applies when the warning's own text was blank.
    if (message.empty() && !shown.empty()) message = OneLine(shown.back().text);

    // Statuses 0 and 1 are the ones the transcript may explain. Any other status, a signal or a
    // failed start is a failure whatever the transcript says.
    const bool endedWell = end.started && end.signal == 0 && end.error.empty() &&
                           (end.exitStatus == 0 || end.exitStatus == 1);
    if (!endedWell) {
        std::string why = "the program ended with " + DescribeEnd(end);
        const std::string said = LastLine(stderrText);
        if (!errors.empty())
            why += ": script error: " + OneLine(errors.front());
        else if (!said.empty())
            why += ": " + said;
        return {"failed", why};
    }
    if (!errors.empty()) return {"failed", "script error: " + OneLine(errors.front())};
    if (!readable) return {"failed", "the transcript cannot be read"};
    // The reason is taken from stderr first, then from the message shown, and from a fixed text
    // when both are empty.
    if (!posted) {
        const std::string said = LastLine(stderrText);
        return {"failed", !said.empty()      ? said
                          : !message.empty() ? message
                                             : "the program posted no result"};
    }
    RunOutcome outcome;
    // Result 0 alone is not enough: the last box must be an information box and also the message
    // chosen above. A warning "A" followed by an information box "B" leaves message at "A", which
    // differs from "B", so the run counts as failed.
    if (*posted == 0) {
        const bool completed = !shown.empty() && shown.back().icon == "information" &&
                               message == OneLine(shown.back().text);
        outcome = completed ? RunOutcome{"written", message}
                            : RunOutcome{"failed",
                                         "result 0 posted without the completion message" +
                                             (message.empty() ? std::string() : ": " + message)};
    } else if (*posted == 1) {
        outcome = {"refused", message.empty() ? "ended without a message (result 1)" : message};
    } else {
        outcome = {"failed", message.empty() ? "ended without a message (result " +
                                                   std::to_string(*posted) + ")"
                                             : message};
    }
    // The exit status says whether a report was written (0) or not (1): a run whose status and
    // transcript disagree is not to be trusted either way.
    if ((outcome.outcome == "written") != (end.exitStatus == 0))
        return {"failed", "the program ended with exit status " + std::to_string(end.exitStatus) +
                              ", but its transcript says " + outcome.outcome + ": " +
                              outcome.message};
    // At this point "written" goes with exit status 0, and "refused" or "failed" with status 1.
    return outcome;
}

}  // namespace fsx::batch
