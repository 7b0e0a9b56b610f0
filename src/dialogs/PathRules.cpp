#include "src/dialogs/PathRules.h"

#include "framework/cp932/Cp932.h"

namespace fsx::dialogs {

namespace {

// Length of the character that starts at text[i]: 2 for a complete double-byte character.
std::size_t CharLength(std::string_view text, std::size_t i) {
    return cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

PathParts SplitAt(std::string_view path, char separator) {
    const std::size_t pos = cp932::FindLastChar(path, separator);
    if (pos == std::string_view::npos) return {std::string(), std::string(path)};
    return {std::string(path.substr(0, pos + 1)), std::string(path.substr(pos + 1))};
}

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

PathParts SplitAtLastBackslash(std::string_view path) { return SplitAt(path, '\\'); }

PathParts SplitAtLastColon(std::string_view path) { return SplitAt(path, ':'); }

bool HasDoubleBackslash(std::string_view path, std::size_t from) {
    for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
        if (i >= from && path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') {
            return true;
        }
    }
    return false;
}

bool CheckInvalidChars(std::string_view path) {
    std::string_view examined;
    if (path.starts_with("\\\\")) {
        if (HasDoubleBackslash(path, 3)) return false;
        examined = path.substr(2);
    } else {
        if (HasDoubleBackslash(path)) return false;
        const std::size_t colon = cp932::FindChar(path, ':');
        examined = colon == std::string_view::npos ? path : path.substr(colon + 1);
    }
    constexpr std::string_view kInvalid = "/:,;*?\"><|";
    for (std::size_t i = 0; i < examined.size(); i += CharLength(examined, i)) {
        if (CharLength(examined, i) == 1 && kInvalid.find(examined[i]) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool AddTrailingBackslash(std::string& path, std::size_t capacity) {
    if (path.empty()) return false;
    if (cp932::EndsWithBackslash(path)) return true;
    // Also a path ending with a double-byte character must leave room for the terminator.
    if (path.size() + 2 > capacity) return false;
    path += '\\';
    return true;
}

std::string FolderNormalForm(std::string_view path) {
    const cp932::SplitPath parts = cp932::SplitPathParts(path);
    std::string result = parts.drive + parts.dir;
    if (result.size() < path.size() && !cp932::EndsWithBackslash(result)) result += '\\';
    return result;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = CharLength(a, i);
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

}  // namespace fsx::dialogs
