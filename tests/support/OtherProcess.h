// A test that needs another process (a second writer, a lock held elsewhere) starts its own
// test program again, filtered to the test itself, with FSX_TEST_ROLE naming the part the new
// process plays; the same on POSIX and Windows, where there is no fork. The test begins with
//
//     if (const auto role = fsx::testing::TestRole()) std::_Exit(PlayRole(*role));
//
// and the process started for it does only that part, ending with its own status.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/Platform.h"
#include "tests/support/Process.h"

namespace fsx::testing {

inline constexpr const char* kTestRoleVariable = "FSX_TEST_ROLE";

// The part this process plays in the test, or none in the test program's own run.
inline std::optional<std::string> TestRole() {
    const char* role = std::getenv(kTestRoleVariable);
    if (role == nullptr || *role == '\0') return std::nullopt;
    return std::string(role);
}

// The test program's own file.
inline std::string TestProgramPath() {
#ifdef _WIN32
    return _pgmptr;
#else
    return std::filesystem::read_symlink("/proc/self/exe").string();
#endif
}

// Starts the running test again in a process of its own that plays role; its output goes to
// log (empty: nowhere).
inline StartedProgram StartTestRole(const std::string& role, const std::string& log = {}) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string sink = log.empty() ? (kWindows ? "NUL" : "/dev/null") : log;
    const ScopedEnvironment environment(kTestRoleVariable, role);
    return StartProgram(TestProgramPath(), {filter}, sink, sink);
}

// Waits until the file exists (another process's sign), at most limit; whether it came.
inline bool WaitForFile(const std::filesystem::path& file, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace fsx::testing
