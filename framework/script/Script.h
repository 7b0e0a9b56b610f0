// The script language of the script front end: one action a line, UTF-8; blank lines and lines
// starting with '#' are skipped.
//
//   set ID TEXT   type TEXT   click ID   focus ID   key KEY   close
//   answer ok|yes|no   save PATH   nosave
//
// KEY is Enter, Esc, Tab, Space, Backspace, Delete, Home, End, Up, Down, Left, Right, F1 to
// F12, a letter or a digit, with Shift+, Ctrl+ and Alt+ in front (names match without regard
// to case). TEXT is the rest of the line after one blank, possibly empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/FrontEnd.h"

namespace fsx::framework::script {

struct Action {
    enum class Kind { Set, Type, Click, Focus, Key, Close, Answer, Save, NoSave };
    Kind kind = Kind::Close;
    int control = kNoControlId;  // Set, Click, Focus
    std::string text;            // Set, Type, Save: code page 932
    KeyStroke key;               // Key
    int answer = 0;              // Answer: IDOK, IDYES, IDNO
};

struct Line {
    int number = 0;      // 1-based line number in the file
    std::string source;  // UTF-8, without the line end
    std::optional<Action> action;
    std::string error;  // why the line cannot be parsed (UTF-8), when action is empty
};

// Every line that is neither blank nor a comment, parsed.
std::vector<Line> ParseScript(std::string_view utf8);
Line ParseLine(std::string_view utf8, int number);
std::optional<KeyStroke> ParseKey(std::string_view name);

}  // namespace fsx::framework::script
