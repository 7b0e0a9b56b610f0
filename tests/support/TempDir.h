// The one temporary folder of a test: a fresh folder below $TMPDIR (or /tmp; on Windows the
// user's temporary folder), removed with everything in it when the object goes. Tests write
// nowhere else.
//
// When the folder cannot be made the constructor throws, so the test (or its fixture) fails at
// once instead of writing somewhere it does not own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fsx::testing {

class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "fsx-test",
                     const std::filesystem::path& base = TemporaryFolder()) {
        // A name nobody has yet, made by this process alone (create_directory is false when
        // the folder is there already), as mkdtemp does.
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name(prefix);
            name += '-';
            for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
            std::error_code ec;
            if (std::filesystem::create_directory(base / name, ec)) {
                path_ = base / name;
                return;
            }
            if (ec) break;
        }
        throw std::runtime_error("cannot make the test's temporary folder in " + base.string());
    }
    ~TempDir() {
        // A test may have taken its own rights away to make a write fail.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(std::string_view name) const { return (path_ / name).string(); }

    // Writes bytes to a file below the folder, making the folders between.
    std::filesystem::path Write(const std::filesystem::path& relative,
                                const std::string& bytes) const {
        const std::filesystem::path p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    static std::filesystem::path TemporaryFolder() {
#ifdef _WIN32
        return std::filesystem::temp_directory_path();
#else
        const char* base = std::getenv("TMPDIR");
        return base != nullptr && *base != '\0' ? base : "/tmp";
#endif
    }

  private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace fsx::testing
