// The remembered settings: one record per user and selected data set in a small text file
// (named by the edition) in the host's settings folder.
//
// Each line is the key "user/selection1/selection2:" followed by
// "start/end/variant/path" and a single line feed; lines stay in the order their keys were
// last saved, oldest first. A save replaces the file whole (a new file renamed over the old
// one), so a failed save leaves the old file as it was; saves of several processes take turns
// under a lock, so that none loses another's line. Anything but a regular file in its place is
// no file to read and fails the save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fsx::dialogs {

struct SettingsRecord {
    std::int16_t startMonth = 0;
    std::int16_t endMonth = 0;
    std::int16_t variant = 0;
    std::string outputPath;
};

// "userId/selectionNo1/selectionNo2:".
std::string SettingsKey(std::string_view userId, std::int32_t selectionNo1,
                        std::int32_t selectionNo2);

// The whole line of a record, line feed included.
std::string SettingsLine(std::string_view key, const SettingsRecord& record);

// The record of the first line that begins with key. A line whose path is longer than 260
// bytes counts as no record. Damaged values are read as far as they go.
std::optional<SettingsRecord> FindSettingsRecord(std::string_view content, std::string_view key);

// The content with the first line of key removed and line appended at the end, on a line of
// its own.
std::string ReplaceSettingsLine(std::string_view content, std::string_view key,
                                std::string_view line);

// The file: folder (Windows form, ending with a backslash) followed by the edition's name.
std::string SettingsFilePath(std::string_view folder);

// Reads the record of key from the settings file in folder; none when the file is missing or
// unreadable or holds no usable line for key.
std::optional<SettingsRecord> LoadSettingsRecord(std::string_view folder, std::string_view key);

// Stores the record of key in the settings file in folder (which must exist). Fails without
// changing the file when it cannot be read or the new file cannot be written and moved in.
bool SaveSettingsRecord(std::string_view folder, std::string_view key,
                        const SettingsRecord& record);

}  // namespace fsx::dialogs
