// Global memory blocks and task memory as the program uses them (the system's own on Windows):
// a zeroed block keeps what is written through its lock, knows its size and is freed once; the
// failure hook makes every allocation fail with the system's error.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/GlobalMemory.h"
#include "framework/TaskMemory.h"
#include "framework/Win32Files.h"

namespace {

TEST(GlobalMemory, AZeroedMovableBlockLockedWrittenAndFreed) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 300);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(GlobalSize(block), 300u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(bytes[i], 0) << i;
    std::memcpy(bytes, "text", 5);
    GlobalUnlock(block);
    auto* again = static_cast<const char*>(GlobalLock(block));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again, "text");
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, TheFailureHookRefusesEveryAllocationWhileAlive) {
    {
        fsx::platform::ScopedGlobalAllocFailure noMemory;
        SetLastError(0);
        EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 16), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    }
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(TaskMemory, BlocksAreCountedUntilReleased) {
    const std::size_t before = fsx::platform::OutstandingTaskMemoryBlocks();
    void* a = CoTaskMemAlloc(0);
    void* b = CoTaskMemAlloc(1000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(b, 'x', 1000);
    EXPECT_EQ(fsx::platform::OutstandingTaskMemoryBlocks(), before + 2);
    CoTaskMemFree(a);
    CoTaskMemFree(b);
    CoTaskMemFree(nullptr);
    EXPECT_EQ(fsx::platform::OutstandingTaskMemoryBlocks(), before);
}

}  // namespace
