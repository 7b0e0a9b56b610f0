// Texts joined into one string of the whole length. GCC 12 at -O2 reports a false
// -Warray-bounds for std::string(...) + "..." once the standard headers come from a
// precompiled header, as they do in the test programs; this builds the same string without it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace fsx::testing {

inline std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text.append(part);
    return text;
}

}  // namespace fsx::testing
