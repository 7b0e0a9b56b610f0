/*
 * Turns text into a list of displayable characters with their cell widths, on which measuring,
 * fitting and labels are built. Both decoders feed Append, which settles joined marks and the '?'
 * replacement, so every entry it adds is at least one cell wide. Widths depend on the process's
 * LC_CTYPE, so EnsureUtf8Locale has to run before texts are measured; the Remembered functions
 * would otherwise keep widths from the earlier locale.
 */
#include "framework/tty/TextWidth.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <functional>
#include <unordered_map>

#include "framework/cp932/Cp932.h"
#include "framework/cp932/Cp932Steps.h"

namespace fsx::framework::tty {

namespace {

bool CodesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Appends the character c (its UTF-8 bytes utf8) to chars, joining marks to the one before.
void Append(std::vector<TextChar>& chars, std::size_t offset, std::string_view utf8, char32_t c) {
    int w = CharWidth(c);
    // A mark adds no cells and no entry, so the offset stays that of its base; a mark with nothing
    // before it falls through and becomes '?'.
    if (w == 0 && !chars.empty()) {
        chars.back().utf8 += utf8;
        return;
    }
    TextChar t;
    t.offset = offset;
    if (w <= 0) {
        t.utf8 = "?";
        t.width = 1;
    } else {
        t.utf8 = std::string(utf8);
        t.width = w;
    }
    chars.push_back(std::move(t));
}

void AppendUtf8(std::vector<TextChar>& chars, std::size_t offset, std::string_view utf8) {
    char32_t c = 0;
    // Takes only the first character of utf8; empty or undecodable input becomes one '?', so each
    // call stands for one source character.
    std::size_t n = utf8.empty() ? 0 : cp932::DecodeUtf8At(utf8, 0, c);
    if (n == 0) {
        Append(chars, offset, "?", U'?');
        return;
    }
    Append(chars, offset, utf8.substr(0, n), c);
}

}  // namespace

bool EnsureUtf8Locale() {
    // setlocale can succeed with a locale that is not UTF-8, so the codeset is checked after each
    // success.
    if (std::setlocale(LC_CTYPE, "") != nullptr && CodesetIsUtf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) != nullptr && CodesetIsUtf8()) return true;
    return false;
}

int CharWidth(char32_t c) {
    if (c < 0x20 || c == 0x7F) return -1;
    if (c < 0x7F) return 1;
    return ::wcwidth(static_cast<wchar_t>(c));
}

std::vector<TextChar> CharsOfCp932(std::string_view cp932) {
    std::vector<TextChar> chars;
    chars.reserve(cp932.size());
    // The whole text at once when it converts: each character of code page 932 is one code
    // point, so the two texts are walked side by side.
    std::string utf8;
    bool whole = true;
    try {
        utf8 = cp932::ToUtf8(cp932);
    } catch (const cp932::ConversionError&) {
        whole = false;
    }
    // i counts code page 932 bytes and j UTF-8 bytes: for あ i moves by 2 and j by 3, and the entry
    // keeps i as its offset.
    for (std::size_t i = 0, j = 0; whole && i < cp932.size();) {
        std::size_t n = cp932::CharLength(cp932, i);
        char32_t c = 0;
        std::size_t m = j < utf8.size() ? cp932::DecodeUtf8At(utf8, j, c) : 0;
        if (m == 0) {
            whole = false;
            break;
        }
        Append(chars, i, std::string_view(utf8).substr(j, m), c);
        i += n;
        j += m;
    }
    if (whole) return chars;
    // The walk may have stopped midway, so its entries are dropped before starting over character
    // by character, where a bad character costs only itself.
    chars.clear();
    for (std::size_t i = 0; i < cp932.size();) {
        std::size_t n = cp932::CharLength(cp932, i);
        unsigned char b = static_cast<unsigned char>(cp932[i]);
        if (n == 1 && b < 0x80) {
            Append(chars, i, cp932.substr(i, 1), b);
        } else {
            AppendUtf8(chars, i, cp932::ToUtf8Lossy(cp932.substr(i, n)));
        }
        i += n;
    }
    return chars;
}

std::vector<TextChar> CharsOfUtf8(std::string_view utf8) {
    std::vector<TextChar> chars;
    chars.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        std::size_t n = cp932::DecodeUtf8At(utf8, i, c);
        if (n == 0) {
            // Skips a single byte, so decoding can resume right after a bad one: 'A', 0xFF, 'B'
            // gives A, ? and B at offsets 0, 1 and 2.
            Append(chars, i, "?", U'?');
            ++i;
            continue;
        }
        Append(chars, i, utf8.substr(i, n), c);
        i += n;
    }
    return chars;
}

int WidthOf(const std::vector<TextChar>& chars) {
    int w = 0;
    for (const TextChar& c : chars) w += c.width;
    return w;
}

int Utf8Width(std::string_view utf8) { return WidthOf(CharsOfUtf8(utf8)); }
int Cp932Width(std::string_view cp932) { return WidthOf(CharsOfCp932(cp932)); }

// Stops at the first character that does not fit, even if a narrower one follows: widths 2, 2, 1
// in 3 cells give 1.
std::size_t FitCount(const std::vector<TextChar>& chars, int cells) {
    std::size_t n = 0;
    int used = 0;
    while (n < chars.size() && used + chars[n].width <= cells) used += chars[n++].width;
    return n;
}

Label MakeLabel(std::string_view cp932, bool prefix) {
    Label label;
    if (!prefix) {
        label.chars = CharsOfCp932(cp932);
        return label;
    }
    std::string shown;
    std::size_t markAt = std::string::npos;  // byte offset in shown of the mnemonic
    for (std::size_t i = 0; i < cp932.size();) {
        std::size_t n = cp932::CharLength(cp932, i);
        // A final lone & has nothing to mark and is shown as it is. "A&&B&C" becomes "A&BC" with
        // markAt 3.
        if (n == 1 && cp932[i] == '&' && i + 1 < cp932.size()) {
            if (cp932[i + 1] == '&') {
                shown += '&';
                i += 2;
                continue;
            }
            if (markAt == std::string::npos) markAt = shown.size();
            ++i;
            continue;
        }
        shown.append(cp932.substr(i, n));
        i += n;
    }
    label.chars = CharsOfCp932(shown);
    // markAt counts bytes while mnemonic counts characters, and the two differ after a two-byte
    // character, so the entry is found by its offset.
    if (markAt != std::string::npos)
        for (std::size_t k = 0; k < label.chars.size(); ++k)
            if (label.chars[k].offset == markAt) label.mnemonic = static_cast<int>(k);
    return label;
}

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class T>
using Memo = std::unordered_map<std::string, std::shared_ptr<const T>, TextHash, std::equal_to<>>;

// What make(text) answered, remembered in memo for a bounded number of texts (a window's texts
// are few; a full memo starts over).
template <class T, class Make>
std::shared_ptr<const T> Remember(Memo<T>& memo, std::string_view text, Make make) {
    constexpr std::size_t kMemoSize = 512;
    if (auto it = memo.find(text); it != memo.end()) return it->second;
    // Clearing drops only the memo's share, so results a caller still holds live on.
    if (memo.size() >= kMemoSize) memo.clear();
    auto made = std::make_shared<const T>(make(text));
    memo.emplace(std::string(text), made);
    return made;
}

}  // namespace

std::shared_ptr<const std::vector<TextChar>> RememberedChars(std::string_view cp932) {
    static thread_local Memo<std::vector<TextChar>> memo;
    return Remember(memo, cp932, [](std::string_view t) { return CharsOfCp932(t); });
}

std::shared_ptr<const Label> RememberedLabel(std::string_view cp932, bool prefix) {
    // Two memos, because the key is the text alone and the same text can give different labels
    // with and without prefix; thread_local makes locking unnecessary.
    static thread_local Memo<Label> withPrefix, without;
    return Remember(prefix ? withPrefix : without, cp932,
                    [prefix](std::string_view t) { return MakeLabel(t, prefix); });
}

}  // namespace fsx::framework::tty
