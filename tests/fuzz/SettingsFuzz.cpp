// The remembered settings: the search for a record and the replacement of a line on any file
// content and key, then a save and a load through the settings file itself. A record saved
// under a key that the old content does not hold must be found again as it was saved.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "src/dialogs/PathRules.h"
#include "src/dialogs/SettingsFile.h"

using namespace fsx::dialogs;
using fsx::fuzz::Check;

namespace {

bool SameRecord(const SettingsRecord& a, const SettingsRecord& b) {
    return a.startMonth == b.startMonth && a.endMonth == b.endMonth && a.variant == b.variant &&
           a.outputPath == b.outputPath;
}

// True when a line of content begins with key.
bool HoldsKey(std::string_view content, std::string_view key) {
    for (std::size_t start = 0; start <= content.size();) {
        if (content.substr(start).starts_with(key)) return true;
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string user = in.ConsumeRandomLengthString(80);
    const std::int32_t n1 = in.ConsumeIntegral<std::int32_t>();
    const std::int32_t n2 = in.ConsumeIntegral<std::int32_t>();
    SettingsRecord record;
    record.startMonth = in.ConsumeIntegral<std::int16_t>();
    record.endMonth = in.ConsumeIntegral<std::int16_t>();
    record.variant = in.ConsumeIntegralInRange<std::int16_t>(0, 9);
    record.outputPath = in.ConsumeRandomLengthString(300);
    const std::string content = in.ConsumeRemainingBytesAsString();

    const std::string key = SettingsKey(user, n1, n2);
    (void)FindSettingsRecord(content, key);
    const std::string line = SettingsLine(key, record);
    const std::string replaced = ReplaceSettingsLine(content, key, line);
    Check(replaced.ends_with(line), "the new line is not last", replaced);
    Check(replaced.size() <= content.size() + line.size() + 1, "the file grew too much");

    // A record that can be told apart from its key and neighbours comes back as it was saved:
    // the user and the path without line feed or '/', the path within a path's length.
    const bool readable = user.find_first_of("/\n") == std::string::npos &&
                          record.outputPath.find_first_of("/\n") == std::string::npos &&
                          record.outputPath.size() <= kMaxPath && !HoldsKey(content, key);
    if (readable) {
        const auto found = FindSettingsRecord(replaced, key);
        Check(found && SameRecord(*found, record), "the saved record is not found", replaced);
    }

    // The same through the file (whose folder C:\ is the scratch folder).
    static const bool mapped = (fsx::fuzz::Scratch::Get().MapDriveC(), true);
    (void)mapped;
    fsx::fuzz::Scratch::Get().Write("FsExportStd.env", content);
    (void)LoadSettingsRecord("C:\\", key);
    Check(SaveSettingsRecord("C:\\", key, record), "the save failed");
    if (readable) {
        const auto loaded = LoadSettingsRecord("C:\\", key);
        Check(loaded && SameRecord(*loaded, record), "the saved record is not loaded", replaced);
    }
    return 0;
}
