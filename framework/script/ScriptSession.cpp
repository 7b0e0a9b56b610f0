/*
 * Builds a session that a script plays, and collects its transcript in a string stream that
 * TranscriptLines cuts into lines.
 */
#include "framework/script/ScriptSession.h"

#include "framework/script/ScriptFrontEnd.h"

namespace fsx::framework::script {

ScriptSession::ScriptSession(std::string_view scriptUtf8) : session_(std::make_unique<Session>()) {
    session_->SetFrontEnd(std::make_unique<ScriptFrontEnd>(*session_, ParseScript(scriptUtf8)));
    transcript_ = std::make_unique<Transcript>(*session_, out_);
}

// The transcript holds on to the session and out_, so it goes first, while both still exist.
ScriptSession::~ScriptSession() {
    transcript_.reset();
    session_.reset();
}

std::vector<std::string> ScriptSession::TranscriptLines() const {
    std::vector<std::string> lines;
    std::string text = out_.str();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Stepping past the newline means a final one adds no empty line.
        start = end + 1;
    }
    return lines;
}

}  // namespace fsx::framework::script
