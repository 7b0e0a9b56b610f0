// A small world for the dialog tests: a scratch folder with drives and shares mapped onto it, a
// company store whose host folders point into it, and the transcript of a scripted session
// parsed into JSON objects.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/PathMapping.h"

namespace fsx::dialogs::testing {

using Json = nlohmann::json;

// UTF-8 to code page 932 and back.
std::string Sj(std::string_view utf8);
std::string Utf8(std::string_view cp932);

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
    std::filesystem::path root_;
    std::unique_ptr<platform::ScopedPathMapping> mapping_;
    std::string oldTmpDir_;
    bool hadTmpDir_ = false;
};

// The events of a transcript, in order.
std::vector<Json> ParseTranscript(const std::vector<std::string>& lines);
// The events of one kind.
std::vector<Json> EventsOf(const std::vector<Json>& events, std::string_view kind);
// The texts of the message boxes, in order (UTF-8).
std::vector<std::string> MessageTexts(const std::vector<Json>& events);
// The last focus event, or null JSON when there is none.
Json LastFocus(const std::vector<Json>& events);

}  // namespace fsx::dialogs::testing
