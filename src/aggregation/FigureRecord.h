// One aggregated account line and the list of them. Amounts are signed 64-bit counts of
// 1/10000 yen.
#pragma once

#include <cstdint>
#include <list>

struct FigureRecord {
    std::int32_t accountKey = 0;
    char officialName[31] = {};  // at most 30 bytes, cut at a character boundary
    char totalName[31] = {};
    std::int64_t openingBalance = 0;
    std::int64_t periodChange = 0;  // closingBalance - openingBalance when created
    std::int64_t closingBalance = 0;
    std::uint32_t characterCode = 0;
    std::int16_t rowKind = 0;  // never 1 in the list
};

// Doubly linked, in the order the host delivered the sums. Owned by the application object,
// which deletes the records at shutdown; a node's record may be null after that (readers skip
// such nodes).
using FigureList = std::list<FigureRecord*>;
