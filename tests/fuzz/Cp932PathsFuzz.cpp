// The code page 932 helpers, the path rules and the Windows path mapping on any bytes. The
// helpers are held to a plain scan of the text; a Windows path never resolves above the root
// of its drive or share.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "framework/cp932/Cp932.h"
#include "src/dialogs/PathRules.h"

using namespace fsx;
using fsx::fuzz::Check;

namespace {

// trail[i]: text[i] is the second byte of a double-byte character (a lead byte takes any byte
// but a zero with it, as the multibyte runtime scans).
std::vector<bool> TrailBytes(std::string_view text) {
    std::vector<bool> trail(text.size(), false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
            text[i + 1] != '\0') {
            trail[++i] = true;
        }
    }
    return trail;
}

// text[i] is a single-byte character (neither byte of a double-byte one).
bool Single(const std::vector<bool>& trail, std::size_t i) {
    return !trail[i] && (i + 1 >= trail.size() || !trail[i + 1]);
}

bool Boundary(const std::vector<bool>& trail, std::size_t at) {
    return at >= trail.size() || !trail[at];
}

void CheckHelpers(std::string_view text, char c, std::size_t n) {
    const std::vector<bool> trail = TrailBytes(text);
    // IsTrailByte scans from the start: every position of a short text, some of a long one.
    const std::size_t step = text.size() <= 256 ? 1 : text.size() / 61;
    for (std::size_t i = 0; i <= text.size(); i += step)
        Check(cp932::IsTrailByte(text, i) == (i < text.size() && trail[i]), "IsTrailByte", text);

    std::size_t first = std::string_view::npos, last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c && Single(trail, i)) {
            if (first == std::string_view::npos) first = i;
            last = i;
        }
    }
    Check(cp932::FindChar(text, c) == first, "FindChar", text);
    Check(cp932::FindLastChar(text, c) == last, "FindLastChar", text);
    const std::size_t from = n % (text.size() + 1);
    const std::size_t next = cp932::FindChar(text, c, from);
    Check(
        next == std::string_view::npos || (next >= from && text[next] == c && Single(trail, next)),
        "FindChar from a position", text);
    const std::size_t before = cp932::FindLastChar(text, c, from);
    Check(before == std::string_view::npos ||
              (before <= from && text[before] == c && Single(trail, before)),
          "FindLastChar from a position", text);
    Check(cp932::EndsWithBackslash(text) ==
              (!text.empty() && text.back() == '\\' && Single(trail, text.size() - 1)),
          "EndsWithBackslash", text);

    const std::string cut = cp932::CutAtBoundary(text, n);
    Check(cut.size() <= n && text.starts_with(cut) && Boundary(trail, cut.size()) &&
              (cut.size() == text.size() || cut.size() + 2 > n),
          "CutAtBoundary", text);

    const cp932::SplitPath parts = cp932::SplitPathParts(text);
    Check(parts.drive + parts.dir + parts.fname + parts.ext == text, "SplitPathParts", text);

    (void)cp932::ToFullWidth(text);
    (void)cp932::ToUtf8Lossy(text);
    try {
        const std::string utf8 = cp932::ToUtf8(text);
        Check(cp932::ToUtf8(cp932::FromUtf8(utf8)) == utf8, "ToUtf8 and back", text);
    } catch (const cp932::ConversionError&) {
    }
    try {
        const std::string sj = cp932::FromUtf8(text);
        Check(cp932::FromUtf8(cp932::ToUtf8(sj)) == sj, "FromUtf8 and back", text);
    } catch (const cp932::ConversionError&) {
    }
}

void CheckPathRules(std::string_view text, std::size_t n) {
    const dialogs::PathParts atBackslash = dialogs::SplitAtLastBackslash(text);
    Check(atBackslash.folder + atBackslash.file == text, "SplitAtLastBackslash", text);
    const dialogs::PathParts atColon = dialogs::SplitAtLastColon(text);
    Check(atColon.folder + atColon.file == text, "SplitAtLastColon", text);
    (void)dialogs::HasDoubleBackslash(text, n % (text.size() + 1));
    (void)dialogs::CheckInvalidChars(text);
    (void)dialogs::FolderNormalForm(text);
    Check(dialogs::EqualIgnoringCase(text, text), "EqualIgnoringCase", text);

    std::string path(text);
    const std::size_t capacity = n % (dialogs::kPathBufferSize + 1);
    if (dialogs::AddTrailingBackslash(path, capacity)) {
        // Either the path ended with a backslash already, or one was appended within the
        // buffer (a last lone lead byte takes it as its second byte, as on Windows).
        Check(path == text ? cp932::EndsWithBackslash(path)
                           : path == std::string(text) + "\\" && path.size() + 1 <= capacity,
              "AddTrailingBackslash", text);
    } else {
        Check(path == text, "a failed AddTrailingBackslash changes the path", text);
    }
}

void CheckResolve(std::string_view text) {
    static const std::filesystem::path drive = fsx::fuzz::Scratch::Get().Path() / "c";
    static const std::filesystem::path share = fsx::fuzz::Scratch::Get().Path() / "s";
    static const bool mapped = [] {
        std::filesystem::create_directories(drive);
        std::filesystem::create_directories(share);
        platform::PathMapping& paths = platform::Paths();
        paths.MapDrive({'C', drive, DRIVE_FIXED, false});
        paths.MapShare({"srv", "shr", share, true});
        return paths.SetCurrentDirectory("C:\\");
    }();
    Check(mapped, "cannot set up the mapping");

    const platform::ResolveResult r = platform::Paths().Resolve(text);
    if (!r.path) return;
    const std::string root = cp932::ToUtf8Lossy(r.path->root);
    const std::string posix = r.path->posix.lexically_normal().string();
    auto within = [&](const std::filesystem::path& dir) {
        const std::string d = dir.string();
        return posix == d || posix.starts_with(d + "/");
    };
    if (root.size() >= 2 && (root[0] == 'C' || root[0] == 'c') && root[1] == ':') {
        Check(within(drive), "a path resolves above the root of C:", text);
    } else if (root.starts_with("\\\\")) {
        Check(within(share), "a path resolves above the root of the share", text);
        Check(r.path->readOnly, "the read-only share is writable", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const char c = in.ConsumeIntegral<char>();
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 400);
    const std::string text = in.ConsumeRemainingBytesAsString();
    CheckHelpers(text, c, n);
    CheckHelpers(text, '\\', n);
    CheckPathRules(text, n);
    CheckResolve(text);
    return 0;
}
