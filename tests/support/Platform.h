// What tests need of the platform they run on, the same on POSIX and Windows: whether this is
// the Windows build, the environment changed for a while, skipping what Windows cannot give.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace fsx::testing {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// Sets (or with nothing, removes) an environment variable while alive; the old value comes back.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value)
        : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    void Set(const std::optional<std::string>& value) const {
#ifdef _WIN32
        // An empty value removes the variable on Windows.
        ::_putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
#endif
    }
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace fsx::testing

// Skips the test on Windows, saying what Windows (or Wine) cannot give it.
#define FSX_SKIP_ON_WINDOWS(why)                           \
    do {                                                   \
        if (::fsx::testing::kWindows) GTEST_SKIP() << why; \
    } while (0)
