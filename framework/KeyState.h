// Virtual keys and the key state of the modifiers. While the framework delivers a key that the
// person pressed with Shift, Ctrl or Alt held, GetKeyState of that modifier is negative (high
// bit set), as in Win32; at any other time no modifier is held.
#pragma once

#include "framework/WinTypes.h"

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F12 = 0x7B;
// Letters and digits are their upper-case ASCII codes ('A' to 'Z', '0' to '9').

SHORT GetKeyState(int virtualKey);
