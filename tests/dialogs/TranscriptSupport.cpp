/*
 * Parses transcript lines into JSON events and picks them out by kind. MessageTexts and LastFocus
 * both go through EventsOf, so they share its matching and keep transcript order.
 */
#include "tests/dialogs/TranscriptSupport.h"

#include <gtest/gtest.h>

#include "framework/cp932/Cp932.h"
#include "src/resources/DialogTemplates.h"

namespace fsx::dialogs::testing {

namespace {

class TemplatesEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override { resources::RegisterDialogTemplates(); }
};
// Runs before main, so gtest knows the environment when RUN_ALL_TESTS calls SetUp ahead of the
// first test. gtest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const templates =
    ::testing::AddGlobalTestEnvironment(new TemplatesEnvironment);

}  // namespace

std::string Sj(std::string_view utf8) { return cp932::FromUtf8(utf8); }
std::string Utf8(std::string_view text) { return cp932::ToUtf8Lossy(text); }

std::vector<Json> ParseTranscript(const std::vector<std::string>& lines) {
    std::vector<Json> events;
    for (const std::string& line : lines) events.push_back(Json::parse(line));
    return events;
}

std::vector<Json> EventsOf(const std::vector<Json>& events, std::string_view kind) {
    std::vector<Json> result;
    for (const Json& e : events) {
        // An object without an "event" member counts as kind "" and so matches no named kind.
        if (e.value("event", "") == kind) result.push_back(e);
    }
    return result;
}

std::vector<std::string> MessageTexts(const std::vector<Json>& events) {
    std::vector<std::string> texts;
    for (const Json& e : EventsOf(events, "messagebox")) texts.push_back(e.value("text", ""));
    return texts;
}

Json LastFocus(const std::vector<Json>& events) {
    const auto focus = EventsOf(events, "focus");
    return focus.empty() ? Json() : focus.back();
}

}  // namespace fsx::dialogs::testing
