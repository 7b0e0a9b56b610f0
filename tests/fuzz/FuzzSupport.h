// What the fuzz targets share: a scratch folder for the readers that take a file, mapped as
// drive C: (and as the current directory), and a failure that libFuzzer records as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "framework/PathMapping.h"
#include "framework/Win32Files.h"

namespace fsx::fuzz {

// A broken property: the message and the input's offending part go to stderr, then abort, so
// that libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    if (!detail.empty()) {
        std::fprintf(stderr, "  detail (%zu bytes): ", detail.size());
        for (unsigned char c : detail.substr(0, 400)) std::fprintf(stderr, "%02x", c);
        std::fprintf(stderr, "\n");
    }
    std::abort();
}

inline void Check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) Fail(what, detail);
}

// One folder per process, under /dev/shm when it exists (the readers and writers under test
// fsync, which costs nothing there), removed when the process ends normally.
class Scratch {
  public:
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }
    const std::filesystem::path& Path() const { return path_; }

    void Write(const std::string& name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) Fail("cannot write the scratch file", name);
    }

    // Drive C: on the folder, the current directory its root.
    void MapDriveC() const {
        platform::Paths().MapDrive({'C', path_, DRIVE_FIXED, false});
        if (!platform::Paths().SetCurrentDirectory("C:\\")) Fail("cannot enter C:\\");
    }

  private:
    Scratch() {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "fsx-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make the scratch folder");
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path path_;
};

}  // namespace fsx::fuzz
