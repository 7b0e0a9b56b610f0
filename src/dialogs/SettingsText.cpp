// The text of the settings file: keys, lines and the search for a record.
#include <cstdio>

#include "framework/RuntimeNumber.h"
#include "framework/cp932/Cp932.h"
#include "src/dialogs/PathRules.h"
#include "src/dialogs/SettingsFile.h"

namespace fsx::dialogs {

namespace {

// The runtime's atoi; the record's fields keep the low 16 bits of the number.
std::int16_t LenientNumber(std::string_view text) {
    return static_cast<std::int16_t>(framework::RuntimeAtol(text, framework::NumberOverflow::Wrap));
}

// Start of the first line that begins with key, or npos.
std::size_t FindKeyLine(std::string_view content, std::string_view key) {
    for (std::size_t start = 0; start < content.size();) {
        if (content.substr(start).starts_with(key)) return start;
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return std::string_view::npos;
}

}  // namespace

std::string SettingsKey(std::string_view userId, std::int32_t selectionNo1,
                        std::int32_t selectionNo2) {
    return std::string(userId) + "/" + std::to_string(selectionNo1) + "/" +
           std::to_string(selectionNo2) + ":";
}

std::string SettingsLine(std::string_view key, const SettingsRecord& record) {
    return std::string(key) + std::to_string(record.startMonth) + "/" +
           std::to_string(record.endMonth) + "/" + std::to_string(record.variant) + "/" +
           record.outputPath + "\n";
}

std::optional<SettingsRecord> FindSettingsRecord(std::string_view content, std::string_view key) {
    const std::size_t start = FindKeyLine(content, key);
    if (start == std::string_view::npos) return std::nullopt;
    std::string_view value = content.substr(start + key.size());
    value = value.substr(0, value.find('\n'));

    SettingsRecord record;
    record.startMonth = LenientNumber(value);
    const std::size_t firstSlash = cp932::FindChar(value, '/');
    if (firstSlash != std::string_view::npos) {
        record.endMonth = LenientNumber(value.substr(firstSlash + 1));
        const std::size_t lastSlash = cp932::FindLastChar(value, '/');
        if (lastSlash > 0) record.variant = LenientNumber(value.substr(lastSlash - 1, 1));
        record.outputPath = std::string(value.substr(lastSlash + 1));
    }
    if (record.outputPath.size() > kMaxPath) return std::nullopt;
    return record;
}

std::string ReplaceSettingsLine(std::string_view content, std::string_view key,
                                std::string_view line) {
    std::string result;
    const std::size_t start = FindKeyLine(content, key);
    if (start == std::string_view::npos) {
        result = content;
    } else {
        const std::size_t lf = content.find('\n', start);
        result = content.substr(0, start);
        if (lf != std::string_view::npos) result += content.substr(lf + 1);
    }
    // The new line always starts a line of its own, also after a last line without line feed.
    if (!result.empty() && result.back() != '\n') result += '\n';
    result += line;
    return result;
}

}  // namespace fsx::dialogs
