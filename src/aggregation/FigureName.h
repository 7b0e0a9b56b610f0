// The names of a figure record: at most 30 bytes of the host's name, never splitting a
// double-byte character, NUL-terminated in a 31-byte field whose unused bytes are zero.
#pragma once

#include <cstddef>

inline constexpr std::size_t kFigureNameBytes = 30;

// Copies the NUL-terminated name in source (a host field of sourceSize bytes, read no further
// than its end even when the host left no NUL in it) into field.
void CopyFigureName(char (&field)[kFigureNameBytes + 1], const char* source,
                    std::size_t sourceSize);
