// Reading and replacing the settings file.
#include "src/dialogs/SettingsFile.h"

#include <algorithm>

#include "framework/AtomicFile.h"
#include "framework/File.h"
#include "framework/Win32Files.h"
#include "src/resources/Edition.h"

namespace fsx::dialogs {

namespace {

// The whole file, or none when its status cannot be read, it cannot be opened or it cannot be
// read to its end.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    CFileStatus status;
    if (!CFile::GetStatus(path.c_str(), status)) return std::nullopt;
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        return std::nullopt;
    }
    std::string content;
    try {
        const auto length = file.GetLength();
        content.resize(static_cast<std::size_t>(length));
        std::size_t done = 0;
        while (done < content.size()) {
            const UINT chunk =
                static_cast<UINT>(std::min<std::size_t>(content.size() - done, 1u << 20));
            const UINT n = file.Read(content.data() + done, chunk);
            if (n == 0) break;
            done += n;
        }
        file.Close();
        if (done != content.size()) return std::nullopt;
    } catch (const CFileException&) {
        return std::nullopt;
    }
    return content;
}

}  // namespace

std::string SettingsFilePath(std::string_view folder) {
    return std::string(folder) + edition::SettingsFileName();
}

std::optional<SettingsRecord> LoadSettingsRecord(std::string_view folder, std::string_view key) {
    const auto content = ReadWholeFile(SettingsFilePath(folder));
    if (!content) return std::nullopt;
    return FindSettingsRecord(*content, key);
}

bool SaveSettingsRecord(std::string_view folder, std::string_view key,
                        const SettingsRecord& record) {
    const std::string path = SettingsFilePath(folder);
    std::string content;
    if (PathFileExistsA(path.c_str())) {
        const auto old = ReadWholeFile(path);
        if (!old) return false;  // never replace a file that could not be read
        content = *old;
    }
    const std::string replaced = ReplaceSettingsLine(content, key, SettingsLine(key, record));

    // The new content goes to a file beside the old one, which is then renamed over it, so that
    // a failure at any point leaves the old file whole.
    std::string error;
    return platform::ReplaceFileWhole(path, replaced, error);
}

}  // namespace fsx::dialogs
