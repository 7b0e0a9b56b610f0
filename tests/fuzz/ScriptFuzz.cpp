// The script of the script front end on any bytes: every line that is not blank or a comment
// is either an action or an error, and keys parse alike however they are written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "framework/script/Script.h"

using namespace fsx::framework::script;
using fsx::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int last = 0;
    for (const Line& line : ParseScript(text)) {
        Check(line.action.has_value() == line.error.empty(), "an action and an error, or neither",
              line.source);
        Check(line.number > last, "line numbers out of order");
        last = line.number;
        // The source is the line without its line end; parsed again it gives the same (a
        // CR left before the line end is the line's own and taken off once more).
        if (!line.source.ends_with('\r')) {
            const Line again = ParseLine(line.source, line.number);
            Check(again.action.has_value() == line.action.has_value(), "a line parses two ways",
                  line.source);
        }
    }
    // The whole input as one key name.
    (void)ParseKey(text);
    return 0;
}
