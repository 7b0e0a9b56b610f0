// The fixed shape of the report's envelope: the elements of "SYSTEM" and "BASIC" in file order,
// with the constant texts among them. The writer walks these rows; whatever documents or reads
// the format takes the element names and constants from here too.
#pragma once

#include <cstdint>

namespace fsx::report {

enum class EnvelopeText {
    Fixed,             // the row's own text
    FunctionId,        // the function id of the host's command line, in decimal
    ConnectedVersion,  // string resource 1
    ProductName,       // SUPPORT.INF's product name, else the edition's product text
    ProductVersion,    // SUPPORT.INF's product version, else kFallbackProgramVersion
    ClientName,        // the company name in full-width characters
    PeriodStart,       // first day of the accounting period, yyyymmdd
    PeriodEnd,         // last day of the accounting period, yyyymmdd
    CostPattern,       // kCostPatternWithSchedule or kCostPatternWithout
    Container,         // a start tag, closed after the deeper rows that follow it
};

struct EnvelopeRow {
    std::int16_t level;
    const char* element;
    EnvelopeText text;
    const char* fixed;  // the text of a Fixed row
    bool sweep;         // the progress window's lower bar runs once after the row (or its end tag)
};

using enum EnvelopeText;

inline constexpr const char* kBusinessPrefix = "QR57";
inline constexpr const char* kFallbackProgramVersion = "19.00.0X";
inline constexpr const char* kCostPatternWithSchedule = "F3";
inline constexpr const char* kCostPatternWithout = "F1";

// Inside "SYSTEM" (level 1).
inline constexpr EnvelopeRow kSystemRows[] = {
    {2, "GYOUMUPREFIX", Fixed, kBusinessPrefix, true},
    {2, "VERSION", Fixed, "1", true},
    {2, "FUNCTIONID", FunctionId, nullptr, true},
    {2, "CONNECTEDPROGRAMVER", ConnectedVersion, nullptr, true},
    {2, "PROGRAMNAME", ProductName, nullptr, true},
    {2, "PROGRAMVER", ProductVersion, nullptr, true},
};

// Inside "BASIC" (level 1): the company, the accounting period and the presentation patterns.
inline constexpr EnvelopeRow kBasicRows[] = {
    {2, "KOMONSAKINAME", ClientName, nullptr, true},
    {2, "JIGYOUNENDOFROM", PeriodStart, nullptr, true},
    {2, "JIGYOUNENDOTO", PeriodEnd, nullptr, true},
    {2, "PATTERN", Container, nullptr, true},
    {3, "BS", Container, nullptr, false},
    {4, "CA", Container, nullptr, false},
    {5, "Doubtful", Fixed, "A2", false},
    {4, "PPE", Container, nullptr, false},
    {5, "DepImp", Fixed, "B4", false},
    {4, "IOA", Container, nullptr, false},
    {5, "Doubtful", Fixed, "C2", false},
    {5, "DepImp", Fixed, "D4", false},
    {3, "PL", Container, nullptr, false},
    {4, "Sales", Fixed, "E3", false},
    {4, "Cos", CostPattern, nullptr, false},
    {4, "Sga", Fixed, "G1", false},
};

}  // namespace fsx::report
