// The notes source of StatementAggregator: the stored texts of the data set's
// financial-statement settings.
#include <memory>
#include <new>
#include <string_view>

#include "host/ClSaveKessansho.h"
#include "host/TaskMemory.h"
#include "src/aggregation/HostBinding.h"
#include "src/aggregation/NoteTexts.h"
#include "src/aggregation/StatementAggregator.h"

namespace {

// Lets unique_ptr release a host block with CoTaskMemFree, the counterpart of its allocator;
// delete would not match it.
struct TaskMemoryFree {
    void operator()(unsigned char* block) const { CoTaskMemFree(block); }
};
using TextBlock = std::unique_ptr<unsigned char, TaskMemoryFree>;

}  // namespace

// Returns 1 with the block in buffer, which the caller must then release with CoTaskMemFree, or 0
// with a null buffer. A result of 1 does not promise a block, so ReadText checks both.
int StatementAggregator::ReadStoredText(std::int32_t kind, unsigned char** buffer) {
    if (buffer == nullptr) return 0;
    *buffer = nullptr;
    // Created on the first read and kept for later ones; the destructor deletes it.
    if (settingsObject_ == nullptr) {
        settingsObject_ = new (std::nothrow) ClSaveKessansho();
        if (settingsObject_ == nullptr) return 0;
    }
    // Bound again on every read, as the host expects.
    if (!AttachToSelectedDataSet(*settingsObject_)) return 0;

    unsigned char* block = nullptr;
    long size = 0;
    const long result = settingsObject_->GetDataType02(
        static_cast<_SaveKessanshoDataType02_DataKind>(kind), &block, &size);
    if (result != 0) {
        // A block handed out with a failure is not the caller's to read.
        CoTaskMemFree(block);
        return 0;
    }
    *buffer = block;
    return 1;
}

// False leaves text empty, while an empty stored text still gives true.
bool StatementAggregator::ReadText(std::int32_t kind, std::string& text) {
    text.clear();
    unsigned char* raw = nullptr;
    if (ReadStoredText(kind, &raw) == 0 || raw == nullptr) return false;
    // Takes ownership before the copy, so the block is released even if assign throws.
    const TextBlock block(raw);
    text.assign(reinterpret_cast<const char*>(block.get()));
    return true;
}

// Reads the settings anew on each call; a failed read counts as off.
int StatementAggregator::IsInputModeOn() {
    std::string settings;
    if (!ReadText(_SaveKessanshoDataType02_DataKind_Settings, settings)) return 0;
    return IsInputModeOnIn(settings) ? 1 : 0;
}

int StatementAggregator::IsNoteOn() {
    std::string switchText;
    if (!ReadText(_SaveKessanshoDataType02_DataKind_Switch, switchText)) return 0;
    return IsNoteOnIn(switchText) ? 1 : 0;
}

// When the settings cannot be read, flags keep their earlier values.
void StatementAggregator::ReadNoteDisplayFlags(NoteDisplayFlags& flags) {
    std::string settings;
    if (!ReadText(_SaveKessanshoDataType02_DataKind_Settings, settings)) return;
    ReadNoteDisplayFlagsFrom(settings, flags);
}

// Returns 1 even when the read fails; text is then empty, so a failure looks the same as having no
// notes.
int StatementAggregator::ReadNoteText(std::string& text) {
    ReadText(_SaveKessanshoDataType02_DataKind_Notes, text);
    return 1;
}
