// A whole session played from a script text, for tests: the current session until destroyed,
// with the script front end, a transcript in memory and diagnostics captured.
//
//   fsx::framework::script::ScriptSession s("key Tab\ntype 4\nkey Enter\n");
//   MyDialog d; d.DoModal();
//   EXPECT_EQ(s.TranscriptLines()[0], R"({"event":"dialog",...})");
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Diagnostics.h"
#include "framework/Session.h"
#include "framework/Transcript.h"

namespace fsx::framework::script {

class ScriptSession {
  public:
    explicit ScriptSession(std::string_view scriptUtf8);
    ~ScriptSession();

    Session& GetSession() { return *session_; }
    std::string TranscriptText() const { return out_.str(); }
    std::vector<std::string> TranscriptLines() const;
    int ExitStatus() const { return session_->ExitStatus(); }
    // The standard-error lines of the session so far (without the program prefix).
    const std::vector<std::string>& Diagnostics() const { return capture_.Lines(); }

  private:
    ScopedDiagnosticsCapture capture_;
    std::ostringstream out_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Transcript> transcript_;
};

}  // namespace fsx::framework::script
