/*
 * Imitates the Windows global heap: a handle is the address of a Block kept in a set, and calls
 * that take a handle look it up there before they touch it, so an unknown one is refused without
 * being dereferenced. Locks are merely counted, as the data does not move.
 */
#include "framework/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "framework/Win32Files.h"

namespace {

struct Block {
    std::unique_ptr<unsigned char[]> data;
    SIZE_T size = 0;
    int locks = 0;
};

std::set<Block*>& Blocks() {
    static std::set<Block*> blocks;
    return blocks;
}

int g_failures = 0;

Block* Find(HGLOBAL h) {
    auto* b = static_cast<Block*>(h);
    return Blocks().count(b) != 0 ? b : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    // The counter lets failure scopes nest: allocation works again once the last scope has ended.
    if (g_failures > 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto block = std::make_unique<Block>();
    // Zero bytes still get one byte of storage, so GlobalLock has a pointer to give, while
    // GlobalSize reports 0.
    block->data.reset(new (std::nothrow) unsigned char[bytes == 0 ? 1 : bytes]);
    if (!block->data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->size = bytes;
    if (flags & GMEM_ZEROINIT) std::memset(block->data.get(), 0, bytes == 0 ? 1 : bytes);
    Block* raw = block.release();
    Blocks().insert(raw);
    return raw;
}

LPVOID GlobalLock(HGLOBAL h) {
    Block* b = Find(h);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ++b->locks;
    return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL h) {
    Block* b = Find(h);
    if (b == nullptr || b->locks == 0) return FALSE;
    --b->locks;
    // FALSE is the normal result of the last unlock, as well as the answer above for an unknown
    // handle or an unlocked block.
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    Block* b = Find(h);
    if (b == nullptr) return h;
    Blocks().erase(b);
    delete b;
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL h) {
    Block* b = Find(h);
    return b != nullptr ? b->size : 0;
}

namespace fsx::platform {
ScopedGlobalAllocFailure::ScopedGlobalAllocFailure() { ++g_failures; }
ScopedGlobalAllocFailure::~ScopedGlobalAllocFailure() { --g_failures; }
}  // namespace fsx::platform
