/*
 * Sizes and converts text to full-width form in one call. The mapped text is built completely
 * before dest is touched, so a refusal leaves the buffer unchanged, sets the last error and
 * answers 0.
 */
#include "framework/FullWidth.h"

#include <cstring>
#include <string>

#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"

LCID GetSystemDefaultLCID() { return LOCALE_JAPANESE; }

int LCMapStringA(LCID, DWORD flags, const char* source, int sourceLength, char* dest,
                 int destSize) {
    if (source == nullptr || sourceLength == 0 || sourceLength < -1 || destSize < 0 ||
        (destSize > 0 && dest == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags != LCMAP_FULLWIDTH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool withTerminator = sourceLength == -1;
    std::size_t length =
        withTerminator ? std::strlen(source) : static_cast<std::size_t>(sourceLength);
    std::string mapped = fsx::cp932::ToFullWidth(std::string_view(source, length));
    // The terminator is added after the mapping and counts in the answer: "A" with -1 gives 3 (two
    // bytes and the zero), with length 1 it gives 2.
    if (withTerminator) mapped.push_back('\0');
    if (destSize == 0) return static_cast<int>(mapped.size());
    if (mapped.size() > static_cast<std::size_t>(destSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, mapped.data(), mapped.size());
    return static_cast<int>(mapped.size());
}
