#include "tests/dialogs/DialogTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "host/ClAccConnect.h"
#include "host/HostSetup.h"
#include "store/CompanyStore.h"

namespace fsx::dialogs::testing {

namespace fs = std::filesystem;

namespace {

// The temporary folder of the process's start: worlds set $TMPDIR themselves.
const fs::path& StartTemporaryFolder() {
    // Kept from the first call, which comes before the first World changes TMPDIR; a second World
    // therefore gets its folder beside the first one, not inside its t/tmp.
    static const fs::path base = fsx::testing::TempDir::TemporaryFolder();
    return base;
}

World*& LastWorld() {
    static World* last = nullptr;
    return last;
}

// A folder's path as a Windows path text with a final backslash (UTF-8).
std::string FolderText(const fs::path& folder) {
    const std::u8string u8 = folder.u8string();
    std::string text(u8.begin(), u8.end());
    for (char& c : text)
        if (c == '/') c = '\\';
    if (text.empty() || text.back() != '\\') text += '\\';
    return text;
}

// A drive letter that names no drive here ("Q" where Q: is free).
char UnusedDriveLetter() {
    for (char letter = 'Q'; letter != 'P'; letter = letter == 'Z' ? 'A' : letter + 1) {
        if (platform::Paths().DriveType(std::string(1, letter) + ":\\") <= 1) return letter;
    }
    return 'Q';
}

}  // namespace

World::World(std::string outputFolder, std::string settingsFolder)
    : dir_("fsx-dialogs", StartTemporaryFolder()), root_(dir_.Path()) {
    LastWorld() = this;
    outputFolder = Here(outputFolder);
    settingsFolder = Here(settingsFolder);
    for (const char* d : {"t", "t/out", "t/tmp", "c", "r", "e", "m", "u", "k", "rw", "ro"}) {
        fs::create_directories(root_ / d);
    }
    platform::PathMapping mapping;
    auto drive = [&](char letter, const char* dir, UINT type, bool readOnly) {
        mapping.MapDrive({letter, root_ / dir, type, readOnly});
    };
    drive('T', "t", 3, false);
    drive('C', "c", 3, false);
    drive('R', "r", 3, true);
    drive('E', "e", 5, false);
    drive('M', "m", 6, false);
    drive('U', "u", 0, false);
    drive('K', "k", 2, false);
    mapping.MapShare({"srv", "rw", root_ / "rw", false});
    mapping.MapShare({"srv", "ro", root_ / "ro", true});
    mapping_ = std::make_unique<platform::ScopedPathMapping>(std::move(mapping));

    tmpDir_ =
        std::make_unique<fsx::testing::ScopedEnvironment>("TMPDIR", (root_ / "t" / "tmp").string());
    if (fsx::testing::kWindows) {
        // The system's temporary folder comes from TMP, else TEMP.
        const std::string tmp = (root_ / "t" / "tmp").string() + "\\";
        tmp_ = std::make_unique<fsx::testing::ScopedEnvironment>("TMP", tmp);
        temp_ = std::make_unique<fsx::testing::ScopedEnvironment>("TEMP", tmp);
    }

    const Json document = {
        {"format", "fsexport-store"},
        {"version", 1},
        {"current_user", "U001"},
        {"users", Json::array({{{"id", "U001"}, {"selected", {1, 5}}}})},
        {"host", {{"folders", {{"0", Utf8(outputFolder)}, {"1", Utf8(settingsFolder)}}}}},
        {"data_sets", Json::array({{{"data_id", "D0005"},
                                    {"data_no", 5},
                                    {"company_name", "テスト商事"},
                                    {"period_start", 20250401},
                                    {"period_end", 20260331}}})},
    };
    const std::string store = (root_ / "company.db").string();
    const auto faults = store::ImportDocument(document.dump(), store);
    if (!faults.empty()) throw std::runtime_error("store document rejected: " + faults.front());
    host::Reset();
    host::Configure({store, std::nullopt});
    if (ClAccConnect::Inst()->Initiate() != 0) throw std::runtime_error("Initiate failed");
}

World::~World() {
    ClAccConnect::Inst()->Terminate();
    ClAccConnect::Inst()->Release();
    host::Reset();
    mapping_.reset();
    tmpDir_.reset();
    tmp_.reset();
    temp_.reset();
    if (LastWorld() == this) LastWorld() = nullptr;
}

World* World::Last() { return LastWorld(); }

std::string World::Here(std::string_view path) const {
    if (!fsx::testing::kWindows || path.size() < 3 || path[1] != ':' || path[2] != '\\')
        return std::string(path);
    for (const char* drive : {"t", "c"}) {
        const std::string folder = FolderText(root_ / drive);
        if (path.substr(0, folder.size()) == folder) return std::string(path);  // named already
    }
    std::string root;
    switch (path[0]) {
        case 'T':
            root = FolderText(root_ / "t");
            break;
        case 'C':
            root = FolderText(root_ / "c");
            break;
        case 'Q': {
            static const char unused = UnusedDriveLetter();
            root = std::string(1, unused) + ":\\";
            break;
        }
        default:
            return std::string(path);
    }
    return root + std::string(path.substr(3));
}

std::string W(std::string_view path) {
    const World* world = World::Last();
    return world != nullptr ? world->Here(path) : std::string(path);
}

std::string UncreatableFolderName() {
    if (fsx::testing::kWindows) return "bad\x01name";
    std::string name;
    for (int i = 0; i < 86; ++i) name += "\x82\xa0";  // あ
    return name;
}

std::string WorldScript(std::string_view script) {
    constexpr std::string_view kSetOutput = "set 1015 ";
    std::string out;
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        std::string_view line =
            script.substr(0, end == std::string_view::npos ? script.size() : end + 1);
        script.remove_prefix(line.size());
        if (line.substr(0, kSetOutput.size()) == kSetOutput) {
            out += kSetOutput;
            out += W(line.substr(kSetOutput.size()));
        } else {
            out += line;
        }
    }
    return out;
}

fs::path World::Posix(std::string_view drive, std::string_view relativeUtf8) const {
    return root_ / std::string(drive) /
           fs::path(std::u8string(relativeUtf8.begin(), relativeUtf8.end()));
}

// A file that cannot be opened yields an empty string, just as an empty file does.
std::string World::ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void World::WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fsx::dialogs::testing
