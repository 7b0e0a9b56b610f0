// Reading and replacing the settings file.
#include "src/dialogs/SettingsFile.h"

#include <chrono>

#include "framework/AtomicFile.h"
#include "src/resources/Edition.h"

namespace fsx::dialogs {

namespace {

// Concurrent saves (several users share the file) wait this long for one another.
constexpr std::chrono::seconds kLockTimeout{5};

}  // namespace

std::string SettingsFilePath(std::string_view folder) {
    return std::string(folder) + edition::SettingsFileName();
}

std::optional<SettingsRecord> LoadSettingsRecord(std::string_view folder, std::string_view key) {
    const auto content = platform::ReadRegularFile(SettingsFilePath(folder));
    if (!content) return std::nullopt;
    return FindSettingsRecord(*content, key);
}

bool SaveSettingsRecord(std::string_view folder, std::string_view key,
                        const SettingsRecord& record) {
    // The new content goes to a file beside the old one, which is then renamed over it, so that
    // a failure at any point leaves the old file whole; the lock keeps the lines that other
    // users save meanwhile. A file that exists but cannot be read is never replaced.
    // A file that holds the new content already (the same conditions saved again, its line
    // the last) is left as it is: nothing to write, and no wait for the disk.
    const std::string line = SettingsLine(key, record);
    std::string error;
    bool unchanged = false;
    const bool replaced = platform::UpdateFileWhole(
        SettingsFilePath(folder),
        [&](const std::string* old) -> std::optional<std::string> {
            std::string updated =
                ReplaceSettingsLine(old != nullptr ? *old : std::string(), key, line);
            if (old != nullptr && updated == *old) {
                unchanged = true;
                return std::nullopt;
            }
            return updated;
        },
        kLockTimeout, error);
    return replaced || unchanged;
}

}  // namespace fsx::dialogs
