/*
 * Passes the platform layer's count of outstanding task memory blocks through.
 */
#include "host/TaskMemory.h"

#include "host/HostSetup.h"

namespace fsx::host {
std::size_t OutstandingTaskMemoryBlocks() { return fsx::platform::OutstandingTaskMemoryBlocks(); }
}  // namespace fsx::host
