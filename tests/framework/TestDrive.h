// A test's folder reached by a Windows path, the same on POSIX and Windows.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/PathMapping.h"

namespace fsx::testing {

// A folder that tests reach by a Windows path: on POSIX drive LETTER: mapped onto it in the
// mapping given (fixed, writable), so that Root() is "C:\"; on Windows, where paths are real,
// the folder's own full path with a final backslash.
class TestDrive {
  public:
    TestDrive(platform::PathMapping& mapping, char letter, const std::filesystem::path& folder) {
        Last() = this;
#ifdef _WIN32
        (void)letter;
        root_ = mapping.ToWindows(std::filesystem::absolute(folder)).value_or("");
        if (!root_.empty() && root_.back() != '\\') root_ += '\\';
#else
        mapping.MapDrive({letter, folder, 3, false});
        root_ = std::string(1, letter) + ":\\";
#endif
    }
    const std::string& Root() const { return root_; }
    // The Windows path of a name below the folder ("C:\out.xml").
    std::string operator()(const std::string& name) const { return root_ + name; }
    ~TestDrive() {
        if (Last() == this) Last() = nullptr;
    }
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;

    // The drive made last (and still alive).
    static TestDrive*& Last() {
        static TestDrive* last = nullptr;
        return last;
    }

  private:
    std::string root_;
};

// The Windows path of rest on the test drive made last, as a text that lives as long as the
// test program: OnDrive("out.xml") is "C:\out.xml" on POSIX.
inline const char* OnDrive(std::string_view rest) {
    static std::deque<std::string> texts;
    const TestDrive* drive = TestDrive::Last();
    texts.push_back((drive != nullptr ? drive->Root() : std::string("?:\\")) + std::string(rest));
    return texts.back().c_str();
}

}  // namespace fsx::testing
