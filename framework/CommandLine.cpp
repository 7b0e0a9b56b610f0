/*
 * Splits a Windows command line into words in one pass with a single index. The program's name is
 * read first by simpler rules; then each turn of the loop takes one word, testing for double-byte
 * characters, backslashes and quotes in that order.
 */
#include "framework/CommandLine.h"

#include "framework/cp932/Cp932.h"

namespace fsx::platform {

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto blank = [&](std::size_t at) { return line[at] == ' ' || line[at] == '\t'; };
    // A lead byte counts only with a byte after it, so taking two bytes never runs past the end.
    auto lead = [&](std::size_t at) {
        return at + 1 < n && cp932::IsLeadByte(static_cast<unsigned char>(line[at]));
    };

    // The program's name: no escapes.
    std::string name;
    if (i < n && line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"') {
            if (lead(i)) name += line[i++];
            name += line[i++];
        }
        if (i < n) ++i;
    } else {
        while (i < n && !blank(i)) {
            if (lead(i)) name += line[i++];
            name += line[i++];
        }
    }
    // The name is pushed even when empty, so the result has at least one word.
    words.push_back(name);

    for (;;) {
        while (i < n && blank(i)) ++i;
        if (i >= n) break;
        std::string word;
        bool quoted = false;
        while (i < n && (quoted || !blank(i))) {
            if (lead(i)) {
                word += line[i++];
                word += line[i++];
                continue;
            }
            if (line[i] == '\\') {
                std::size_t backslashes = 0;
                while (i < n && line[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                // Three backslashes and a quote give one backslash and a literal quote. After an
                // even count the quote is left for the next turn, which handles it as a plain
                // quote.
                if (i < n && line[i] == '"') {
                    word.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(backslashes, '\\');
                }
                continue;
            }
            if (line[i] == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            word += line[i++];
        }
        // An empty pair of quotes arrives here as an empty word, and an unclosed quote runs to the
        // end of the line.
        words.push_back(word);
    }
    return words;
}

}  // namespace fsx::platform
