/*
 * Measures the name within its source, cuts it and copies it over a cleared field.
 */
#include "src/aggregation/FigureName.h"

#include <cstring>
#include <string>
#include <string_view>

#include "framework/cp932/Cp932.h"

void CopyFigureName(char (&field)[kFigureNameBytes + 1], const char* source,
                    std::size_t sourceSize) {
    const std::string_view name(source, ::strnlen(source, sourceSize));
    const std::size_t cut = fsx::cp932::CutLength(name, kFigureNameBytes);
    // Clearing the whole field first also supplies the closing NUL.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), cut);
}
