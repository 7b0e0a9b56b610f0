// A small world for the dialog tests: a scratch folder with drives and shares mapped onto it,
// and a company store whose host folders point into it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/PathMapping.h"
#include "tests/dialogs/TranscriptSupport.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace fsx::dialogs::testing {

// The scratch world. Drives: T: fixed at <root>/t (the host's folders: T:\out\ for output,
// T:\cfg\ for settings), C: fixed at <root>/c, R: fixed read-only at <root>/r, E: CD-ROM at
// <root>/e, M: RAM disk, U: unknown type, K: removable, Q: unmapped; shares \\srv\rw (writable)
// and \\srv\ro (read-only). $TMPDIR is <root>/t/tmp (T:\tmp\).
//
// On Windows, where paths are real and drives are not mapped, the world has the folders alone:
// the tests write paths on T: and C: through W(), which names the folders <root>\t and
// <root>\c there, and Q: as a letter that names no drive; the drive types, the read-only drive
// and the shares exist on POSIX only. The temporary folder (TMP, TEMP) is <root>\t\tmp.
class World {
  public:
    // outputFolder and settingsFolder are the host's folder texts of types 0 and 1 (code page
    // 932 Windows form; "" for none).
    explicit World(std::string outputFolder = "T:\\out\\",
                   std::string settingsFolder = "T:\\cfg\\");
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The POSIX path of a path below a drive folder, e.g. Posix("t", "cfg/FsExportStd.env").
    std::filesystem::path Posix(std::string_view drive, std::string_view relativeUtf8) const;

    // The text of a path written with the world's drive letters (UTF-8) as this platform
    // names it: unchanged on POSIX; on Windows the roots of T: and C: become the folders' real
    // paths, and Q: a letter that names no drive.
    std::string Here(std::string_view path) const;
    // The world made last and still alive.
    static World* Last();

    static std::string ReadFile(const std::filesystem::path& path);
    static void WriteFile(const std::filesystem::path& path, std::string_view bytes);

  private:
    fsx::testing::TempDir dir_;
    std::filesystem::path root_;
    std::unique_ptr<platform::ScopedPathMapping> mapping_;
    std::unique_ptr<fsx::testing::ScopedEnvironment> tmpDir_;
    std::unique_ptr<fsx::testing::ScopedEnvironment> tmp_;
    std::unique_ptr<fsx::testing::ScopedEnvironment> temp_;
};

// World::Last()->Here(path): "T:\out\a.xml" as the tests' platform names it.
std::string W(std::string_view path);
// A folder name (code page 932) that the file system refuses while the path stays short: on
// POSIX one longer than it allows (86 kana, 258 bytes of UTF-8), on Windows one with a control
// character (Wine takes the long name).
std::string UncreatableFolderName();
// A script with W() applied to the text of every "set 1015 " line (the output field).
std::string WorldScript(std::string_view script);

}  // namespace fsx::dialogs::testing
