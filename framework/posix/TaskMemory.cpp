// The task allocator over the heap.
#include "framework/TaskMemory.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<std::size_t> g_outstanding{0};
}

void* CoTaskMemAlloc(std::size_t size) {
    // malloc(0) may return null, so an empty request takes one byte and null means failure alone.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) ++g_outstanding;
    return block;
}

void CoTaskMemFree(void* block) {
    // Null was not counted by CoTaskMemAlloc, so it must not lower the count.
    if (block == nullptr) return;
    --g_outstanding;
    std::free(block);
}

namespace fsx::platform {
std::size_t OutstandingTaskMemoryBlocks() { return g_outstanding.load(); }
}  // namespace fsx::platform
