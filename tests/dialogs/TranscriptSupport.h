// Transcript helpers for the dialog tests: the events of a scripted session as JSON objects,
// and the conversions between UTF-8 and code page 932. Linking this file also registers the
// program's dialog templates, as the program does at start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fsx::dialogs::testing {

using Json = nlohmann::json;

// UTF-8 to code page 932 and back.
std::string Sj(std::string_view utf8);
std::string Utf8(std::string_view cp932);

// The events of a transcript, in order.
std::vector<Json> ParseTranscript(const std::vector<std::string>& lines);
// The events of one kind.
std::vector<Json> EventsOf(const std::vector<Json>& events, std::string_view kind);
// The texts of the message boxes, in order (UTF-8).
std::vector<std::string> MessageTexts(const std::vector<Json>& events);
// The last focus event, or null JSON when there is none.
Json LastFocus(const std::vector<Json>& events);

}  // namespace fsx::dialogs::testing
