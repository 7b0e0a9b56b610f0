/*
 * Parses script text into Line records, one for each line that is neither blank nor a comment.
 * ParseScript splits the text and counts lines, ParseLine recognises the action word and its
 * operands, and ParseKey and ParseId read keys and numbers. A bad line does not stop the parse: it
 * is kept with an error and no action, so whoever runs the script can report it when its turn
 * comes. Texts and paths leave here in code page 932, while the source line stays in UTF-8.
 */
#include "framework/script/Script.h"

#include <cctype>

#include "framework/AsciiText.h"
#include "framework/KeyState.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework::script {

namespace {

std::optional<int> ParseId(std::string_view s) {
    s = TrimBlanks(s);
    // Nine digits give at most 999999999, which fits a 32-bit int, so the loop cannot overflow.
    // Signs are refused as non-digits.
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::optional<KeyStroke> ParseKey(std::string_view name) {
    KeyStroke k;
    name = TrimBlanks(name);
    for (;;) {
        std::size_t plus = name.find('+');
        // Takes one modifier per round: "Ctrl+Shift+F5" sets ctrl, then shift, and leaves "F5". A
        // '+' at the start or end stops the loop and stays in the name, so "Ctrl+" matches no key
        // below and is refused.
        if (plus == std::string_view::npos || plus == 0 || plus + 1 >= name.size()) break;
        std::string_view modifier = name.substr(0, plus);
        if (EqualsNoCase(modifier, "Shift"))
            k.shift = true;
        else if (EqualsNoCase(modifier, "Ctrl"))
            k.ctrl = true;
        else if (EqualsNoCase(modifier, "Alt"))
            k.alt = true;
        else
            return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    static const struct {
        const char* name;
        int key;
    } kKeys[] = {{"Enter", VK_RETURN},  {"Esc", VK_ESCAPE},  {"Escape", VK_ESCAPE},
                 {"Tab", VK_TAB},       {"Space", VK_SPACE}, {"Backspace", VK_BACK},
                 {"Delete", VK_DELETE}, {"Home", VK_HOME},   {"End", VK_END},
                 {"Up", VK_UP},         {"Down", VK_DOWN},   {"Left", VK_LEFT},
                 {"Right", VK_RIGHT}};
    for (const auto& entry : kKeys)
        if (EqualsNoCase(name, entry.name)) {
            k.key = entry.key;
            return k;
        }
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        // The function key codes are consecutive, so "F12" gives VK_F1 + 11; "F0" and "F13" fall
        // through and are refused.
        if (auto n = ParseId(name.substr(1)); n && *n >= 1 && *n <= 12) {
            k.key = VK_F1 + *n - 1;
            return k;
        }
    }
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) {
            // Virtual key codes of letters and digits equal their ASCII codes, with letters in
            // upper case, so 'a' and 'A' give the same key and shift is not implied.
            k.key = std::toupper(c);
            return k;
        }
        if (std::isdigit(c)) {
            k.key = c;
            return k;
        }
    }
    return std::nullopt;
}

// The result holds either an action or an error. Number and source are filled in first, so they
// are there in both cases.
Line ParseLine(std::string_view utf8, int number) {
    Line line;
    line.number = number;
    if (!utf8.empty() && utf8.back() == '\r') utf8.remove_suffix(1);
    line.source = std::string(utf8);
    std::string_view s = utf8;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Only a space ends the action word, and only one is removed; further blanks belong to the
    // operand, where they may be text to enter.
    std::size_t blank = s.find(' ');
    std::string_view word = s.substr(0, blank);
    std::string_view rest =
        blank == std::string_view::npos ? std::string_view() : s.substr(blank + 1);
    auto fail = [&](std::string why) {
        line.error = std::move(why);
        return line;
    };
    auto cp932Text = [&](std::string_view text, std::string& out) {
        try {
            out = cp932::FromUtf8(text);
            return true;
        } catch (const cp932::ConversionError&) {
            return false;
        }
    };
    Action a;
    if (word == "set") {
        // "set 12  Hi" gives the id "12" and the text " Hi", because one blank separates them.
        // "set 12" gives an empty text, which is valid.
        std::string_view idText = rest.substr(0, rest.find(' '));
        std::string_view text =
            idText.size() < rest.size() ? rest.substr(idText.size() + 1) : std::string_view();
        auto id = ParseId(idText);
        if (!id) return fail("\"set\" needs a control id");
        a.kind = Action::Kind::Set;
        a.control = *id;
        if (!cp932Text(text, a.text)) return fail("the text cannot be written in code page 932");
    } else if (word == "type") {
        a.kind = Action::Kind::Type;
        if (!cp932Text(rest, a.text)) return fail("the text cannot be written in code page 932");
    } else if (word == "click" || word == "focus") {
        auto id = ParseId(rest);
        if (!id) return fail("\"" + std::string(word) + "\" needs a control id");
        a.kind = word == "click" ? Action::Kind::Click : Action::Kind::Focus;
        a.control = *id;
    } else if (word == "key") {
        auto key = ParseKey(rest);
        if (!key) return fail("unknown key \"" + std::string(TrimBlanks(rest)) + "\"");
        a.kind = Action::Kind::Key;
        a.key = *key;
    } else if (word == "close" || word == "nosave") {
        if (!TrimBlanks(rest).empty())
            return fail("\"" + std::string(word) + "\" takes nothing after it");
        a.kind = word == "close" ? Action::Kind::Close : Action::Kind::NoSave;
    } else if (word == "answer") {
        std::string_view v = TrimBlanks(rest);
        a.kind = Action::Kind::Answer;
        if (v == "ok")
            a.answer = IDOK;
        else if (v == "yes")
            a.answer = IDYES;
        else if (v == "no")
            a.answer = IDNO;
        else
            return fail("\"answer\" takes ok, yes or no");
    } else if (word == "save") {
        // Trimming serves the emptiness test alone; the path is passed on with its blanks.
        if (TrimBlanks(rest).empty()) return fail("\"save\" needs a path");
        a.kind = Action::Kind::Save;
        if (!cp932Text(rest, a.text)) return fail("the path cannot be written in code page 932");
    } else {
        return fail("unknown action \"" + std::string(word) + "\"");
    }
    line.action = std::move(a);
    return line;
}

std::vector<Line> ParseScript(std::string_view utf8) {
    std::vector<Line> lines;
    int number = 0;
    while (!utf8.empty()) {
        std::size_t end = utf8.find('\n');
        std::string_view raw = utf8.substr(0, end);
        utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
        // Counted before lines are skipped, so the numbers match the lines of the file.
        ++number;
        // The trimmed copy only decides whether to skip the line. ParseLine gets the raw one,
        // since trailing blanks can be part of a text. The second trim catches blanks before a
        // '\r'.
        std::string_view trimmed = TrimBlanks(raw);
        if (!trimmed.empty() && trimmed.back() == '\r')
            trimmed = TrimBlanks(trimmed.substr(0, trimmed.size() - 1));
        if (trimmed.empty() || trimmed.front() == '#') continue;
        lines.push_back(ParseLine(raw, number));
    }
    return lines;
}

}  // namespace fsx::framework::script
