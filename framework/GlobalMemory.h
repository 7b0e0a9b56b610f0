// Global memory blocks (GlobalAlloc and friends) over the heap. Tests can make allocations
// fail (ScopedGlobalAllocFailure) to reach the program's out-of-memory paths.
#pragma once

#include "framework/WinTypes.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = GMEM_SHARE;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null (last error ERROR_NOT_ENOUGH_MEMORY) when the block cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// Answers null when freed, the block when it was not a block.
HGLOBAL GlobalFree(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);

namespace fsx::platform {
// While alive, every GlobalAlloc fails.
class ScopedGlobalAllocFailure {
  public:
    ScopedGlobalAllocFailure();
    ~ScopedGlobalAllocFailure();
    ScopedGlobalAllocFailure(const ScopedGlobalAllocFailure&) = delete;
    ScopedGlobalAllocFailure& operator=(const ScopedGlobalAllocFailure&) = delete;
};
}  // namespace fsx::platform
