/*
 * Sends each diagnostic line to the innermost live capture or, when there is none, to standard
 * error behind the prefix. Captures form a stack linked by previous_, with g_capture as its top.
 */
#include "framework/Diagnostics.h"

#include <cstdio>

namespace fsx::framework {

namespace {
// The string is built on first use, so it is ready even for a call made during static
// initialisation.
std::string& Prefix() {
    static std::string prefix = "fsexport";
    return prefix;
}
ScopedDiagnosticsCapture* g_capture = nullptr;
}  // namespace

void SetDiagnosticsPrefix(std::string prefix) { Prefix() = std::move(prefix); }

void Diagnose(std::string_view line) {
    if (g_capture != nullptr) {
        g_capture->lines_.emplace_back(line);
        return;
    }
    // A string_view need not end in a zero byte, so the length is passed along.
    std::fprintf(stderr, "%s: %.*s\n", Prefix().c_str(), static_cast<int>(line.size()),
                 line.data());
    std::fflush(stderr);
}

// Captures must end in the reverse order of their creation, as each destructor puts back the
// capture it found.
ScopedDiagnosticsCapture::ScopedDiagnosticsCapture() : previous_(g_capture) { g_capture = this; }
ScopedDiagnosticsCapture::~ScopedDiagnosticsCapture() { g_capture = previous_; }

}  // namespace fsx::framework
