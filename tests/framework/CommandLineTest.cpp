// Splitting a Windows command line as the runtime does, double-byte characters kept whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CommandLine.h"

namespace {

using fsx::platform::SplitCommandLine;
using Words = std::vector<std::string>;

TEST(CommandLine, SplitsAsTheRuntimeDoes) {
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"", {""}},
        {"prog", {"prog"}},
        {"\"C:\\Program Files\\p.exe\" a  b\t\tc ", {"C:\\Program Files\\p.exe", "a", "b", "c"}},
        {"C:\\dir\\p.exe \"\"", {"C:\\dir\\p.exe", ""}},  // an empty word in quotes
        {"p \"a b\"c d", {"p", "a bc", "d"}},
        {"p a\\\\b \\\\\\\\\"x y\" z",
         {"p", "a\\\\b", "\\\\x y", "z"}},              // 4 backslashes + quote: 2
        {"p \\\"a\\\\\\\"b", {"p", "\"a\\\"b"}},        // odd backslashes before a quote: a quote
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},  // "" inside quotes is a quote
        {"p \"unclosed quote", {"p", "unclosed quote"}},
        // 表 is 0x95 0x5C and ソ 0x83 0x5C: the second byte is no backslash before a quote.
        {"p --store \"Z:\\\x95\x5C\" x", {"p", "--store", "Z:\\\x95\x5C", "x"}},
        {"\"Z:\\\x83\x5C\\p.exe\" \x83\x5C\"", {"Z:\\\x83\x5C\\p.exe", "\x83\x5C"}},
        // A lead byte at the very end stands alone.
        {"p \x95", {"p", "\x95"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

}  // namespace
