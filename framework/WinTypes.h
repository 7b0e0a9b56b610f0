// The Win32 scalar types, handles and constants that the program and the host stand-in share.
// Only what they use is here; values are those of the Windows headers.
#pragma once

#include <cstdint>

struct HWND__;
using HWND = HWND__*;  // a window handle; the host's window is the number given on the command line
using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

// MessageBox types and answers.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Handle of a window from its number (command line) and back.
inline HWND HwndFromNumber(long n) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(n)); }
inline long NumberFromHwnd(HWND h) { return static_cast<long>(reinterpret_cast<std::intptr_t>(h)); }
