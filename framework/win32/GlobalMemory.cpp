// Global memory blocks on Windows: the system's own. Tests can still make every allocation fail
// (ScopedGlobalAllocFailure) to reach the program's out-of-memory paths.
#include "framework/GlobalMemory.h"

#include "framework/win32/Api.h"

namespace {

constexpr std::uint32_t kErrorNotEnoughMemory = 8;
int g_failures = 0;

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (g_failures > 0) {
        fsx::win32::SetLastErrorCode(kErrorNotEnoughMemory);
        return nullptr;
    }
    return fsx::win32::GlobalAllocate(flags, bytes);
}

LPVOID GlobalLock(HGLOBAL block) { return fsx::win32::GlobalLockBlock(block); }
BOOL GlobalUnlock(HGLOBAL block) { return fsx::win32::GlobalUnlockBlock(block) ? TRUE : FALSE; }
HGLOBAL GlobalFree(HGLOBAL block) { return fsx::win32::GlobalFreeBlock(block); }
SIZE_T GlobalSize(HGLOBAL block) { return fsx::win32::GlobalBlockSize(block); }

namespace fsx::platform {
ScopedGlobalAllocFailure::ScopedGlobalAllocFailure() { ++g_failures; }
ScopedGlobalAllocFailure::~ScopedGlobalAllocFailure() { --g_failures; }
}  // namespace fsx::platform
