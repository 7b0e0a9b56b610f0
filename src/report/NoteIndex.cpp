#include "src/report/NoteIndex.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "src/report/NotesElementTable.h"

namespace fsx::report {

namespace {

constexpr std::string_view kIdMarker = "<ID>";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Does the text after the first "<ID>" of the line contain the id text?
bool CarriesId(const std::string& line, const std::string& idText) {
    std::size_t at = line.find(kIdMarker);
    return at != std::string::npos && line.find(idText, at + kIdMarker.size()) != std::string::npos;
}

}  // namespace

NoteIndex::NoteIndex(const NoteLines& lines) : lines_(lines) {
    for (int r = 0; r < kNotesElementRows; ++r) {
        byId_.try_emplace(kNotesElementTable[r].id);
        std::size_t length = std::to_string(kNotesElementTable[r].id).size();
        if (std::ranges::find(digitLengths_, length) == digitLengths_.end()) {
            digitLengths_.push_back(length);
        }
    }
    // A line carries an id when some run of digits after its "<ID>" contains the id's text:
    // every window of an id's length inside a digit run is looked up.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        std::size_t at = line.find(kIdMarker);
        if (at == std::string::npos) {
            continue;
        }
        std::string_view rest = std::string_view(line).substr(at + kIdMarker.size());
        for (std::size_t i = 0; i < rest.size(); ++i) {
            for (std::size_t length : digitLengths_) {
                if (i + length > rest.size()) {
                    continue;
                }
                std::string_view window = rest.substr(i, length);
                if (!std::ranges::all_of(window, IsDigit) || window[0] == '0') {
                    continue;
                }
                std::int32_t value = 0;
                for (char c : window) {
                    value = value * 10 + (c - '0');
                }
                auto found = byId_.find(value);
                if (found != byId_.end() && (found->second.empty() || found->second.back() != k)) {
                    found->second.push_back(k);
                }
            }
        }
    }
}

std::vector<std::size_t> NoteIndex::LinesOf(std::int32_t id) const {
    auto found = byId_.find(id);
    if (found != byId_.end()) {
        return found->second;
    }
    // An id outside the table: a plain walk over the lines.
    std::vector<std::size_t> result;
    std::string idText = std::to_string(id);
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        if (CarriesId(lines_[k], idText)) {
            result.push_back(k);
        }
    }
    return result;
}

}  // namespace fsx::report
