// The private-profile (INI file) reader with the Win32 behaviour: a missing file, section or
// key gives the default (a file that cannot be read, such as a folder or a named pipe of that
// name, counts as missing); a key with an empty value gives the empty text; blanks around a
// value are trimmed (and one pair of matching quotes taken off); names match without regard to
// case; the result is cut to the buffer at a character boundary. A file name without a folder is
// taken from the current directory. Texts are code page 932.
#pragma once

#include "framework/WinTypes.h"

// Answers the bytes copied, without the terminator. A null section lists the section names, a
// null key the keys of the section, each followed by a zero, the list by a second zero.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName);
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                           const char* fileName);
