/*
 * Builds and tears down the surroundings in which a dialog test runs. The constructor makes the
 * scratch folders, maps drives and shares onto them, redirects TMPDIR, imports a store with one
 * company and starts the host connection on it; the destructor undoes this, host first. TMPDIR and
 * the ClAccConnect instance belong to the whole process, so a World must outlive the code that
 * relies on them.
 */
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

}  // namespace

World::World(std::string outputFolder, std::string settingsFolder)
    : dir_("fsx-dialogs", StartTemporaryFolder()), root_(dir_.Path()) {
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

    // JSON text must be UTF-8 while the folder texts arrive in code page 932, hence Utf8(); keys 0
    // and 1 are the host's folder types.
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
    // The host lets go of the store before its folder vanishes: dir_ is declared first, so it is
    // destroyed last, after this body.
    ClAccConnect::Inst()->Terminate();
    ClAccConnect::Inst()->Release();
    host::Reset();
    mapping_.reset();
    tmpDir_.reset();
}

fs::path World::Posix(std::string_view drive, std::string_view relativeUtf8) const {
    return root_ / std::string(drive) / fs::path(std::string(relativeUtf8));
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
