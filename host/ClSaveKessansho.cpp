/*
 * Hands out one stored text of a data set, chosen by kind, as a fresh copy. The set manager,
 * option link and data set id must be in place first; the id is then looked up in the shared host
 * state, and the texts are read from the store on first use. Once buffer itself has passed its
 * check, *buffer stays null on each return that hands out no block.
 */
#include "host/ClSaveKessansho.h"

#include <cstring>

#include "host/CompanyLoader.h"
#include "host/HostState.h"
#include "host/TaskMemory.h"

using namespace fsx::host::detail;

namespace {

// A NUL-terminated copy of text from the task allocator.
unsigned char* Block(const std::string& text, long* size) {
    auto* block = static_cast<unsigned char*>(CoTaskMemAlloc(text.size() + 1));
    if (block == nullptr) return nullptr;
    std::memcpy(block, text.c_str(), text.size() + 1);
    // The size counts the terminator: "abc" gives 4, and an empty text still yields a block of 1.
    if (size != nullptr) *size = static_cast<long>(text.size() + 1);
    return block;
}

}  // namespace

long ClSaveKessansho::GetDataType02(_SaveKessanshoDataType02_DataKind kind, unsigned char** buffer,
                                    long* size) {
    if (buffer == nullptr) return kFailed;
    *buffer = nullptr;
    const auto& s = TheState();
    if (!s.connected || m_setMgr == nullptr || m_optLink == nullptr) return kFailed;
    DataSet* d = FindDataSet(m_dataId);
    if (d == nullptr) return kNotStored;
    // Must come before the fault lookup below, since loading the texts is also what fills
    // d->faults.texts.
    if (!LoadTexts(*s.company, *d)) return kFailed;
    const auto& texts = *d->texts;
    const auto text = texts.find(static_cast<std::int32_t>(kind));
    const auto fault = d->faults.texts.find(static_cast<std::int32_t>(kind));
    if (fault != d->faults.texts.end() && fault->second != 0) {
        // A failing read that hands out its block all the same (the caller must free it).
        if (d->faults.textsWithBuffer) {
            *buffer = Block(text != texts.end() ? text->second : std::string(), size);
        }
        return fault->second;
    }
    if (text == texts.end()) return kNotStored;
    *buffer = Block(text->second, size);
    return *buffer != nullptr ? 0 : kFailed;
}
