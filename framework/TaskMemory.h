// The COM task allocator pair: blocks that one component hands to another (the host's texts)
// are released with CoTaskMemFree. The system's own on Windows, over the heap elsewhere.
#pragma once

#include <cstddef>

// Null when the block cannot be had. A size of 0 gets a block of its own all the same.
void* CoTaskMemAlloc(std::size_t size);
// Null is ignored.
void CoTaskMemFree(void* block);

namespace fsx::platform {
// Blocks from CoTaskMemAlloc not yet released with CoTaskMemFree (tests check that every
// block handed out is released).
std::size_t OutstandingTaskMemoryBlocks();
}  // namespace fsx::platform
