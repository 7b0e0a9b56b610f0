// The task allocator on Windows: the system's own (ole32).
#include "framework/TaskMemory.h"

#include <atomic>

#include "framework/win32/Api.h"

namespace {
std::atomic<std::size_t> g_outstanding{0};
}

// A size of 0 is requested as 1 byte. Only blocks really obtained are counted, so a failed
// allocation leaves the count alone.
void* CoTaskMemAlloc(std::size_t size) {
    void* block = fsx::win32::TaskMemAllocate(size == 0 ? 1 : size);
    if (block != nullptr) ++g_outstanding;
    return block;
}

void CoTaskMemFree(void* block) {
    // Null was never counted as a block, so it must not lower the count.
    if (block == nullptr) return;
    --g_outstanding;
    fsx::win32::TaskMemFree(block);
}

namespace fsx::platform {
std::size_t OutstandingTaskMemoryBlocks() { return g_outstanding.load(); }
}  // namespace fsx::platform
