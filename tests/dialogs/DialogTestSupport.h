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

    static std::string ReadFile(const std::filesystem::path& path);
    static void WriteFile(const std::filesystem::path& path, std::string_view bytes);

  private:
    fsx::testing::TempDir dir_;
    std::filesystem::path root_;
    std::unique_ptr<platform::ScopedPathMapping> mapping_;
    std::unique_ptr<fsx::testing::ScopedEnvironment> tmpDir_;
};

}  // namespace fsx::dialogs::testing
