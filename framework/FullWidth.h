// LCMapStringA for the Japanese system locale: LCMAP_FULLWIDTH maps single-byte characters to
// their full-width forms (fsx::cp932::ToFullWidth); without it the text is copied.
#pragma once

#include "framework/WinTypes.h"

inline constexpr DWORD LCMAP_HALFWIDTH = 0x00400000;
inline constexpr DWORD LCMAP_FULLWIDTH = 0x00800000;
inline constexpr LCID LOCALE_JAPANESE = 0x0411;

// 0x0411, Japanese.
LCID GetSystemDefaultLCID();
// sourceLength -1: up to and with the terminator. destSize 0: answers the size needed. Answers
// the bytes written, 0 when the buffer is too small (ERROR_INSUFFICIENT_BUFFER) or the flags
// are not supported.
int LCMapStringA(LCID locale, DWORD flags, const char* source, int sourceLength, char* dest,
                 int destSize);
