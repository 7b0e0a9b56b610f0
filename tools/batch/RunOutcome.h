// What one run of the program came to, read from its transcript: the result it posted to the
// host (the batch starts it as the host would), the message boxes a person would have seen and
// any script error, with the end of the process as a cross-check (0 a report written, 1 none).
//
//   written   result 0 and the completion message
//   refused   result 1: the program would not run on the data set or the months (the
//             message is the warning shown, e.g. past-results data)
//   failed    result 2, or anything else: no result posted, a script error, a crash, a
//             status 2, a status that contradicts the transcript (the message is what was
//             shown or said on stderr)
#pragma once

#include <string>

#include "tools/batch/ChildProcess.h"

namespace fsx::batch {

struct RunOutcome {
    std::string outcome;  // "written", "refused", "failed"
    std::string message;  // the message shown (UTF-8, on one line), or why it failed
};

// transcript: the JSON lines as written; stderrText: what the run said on stderr.
RunOutcome ClassifyRun(const std::string& transcript, const ChildResult& end,
                       const std::string& stderrText);

// A message box text on one line: its lines trimmed and joined with one blank.
std::string OneLine(const std::string& text);

}  // namespace fsx::batch
