// A dialog template as the bytes of an extended dialog template in memory (DLGTEMPLATEEX and its
// DLGITEMTEMPLATEEX items), as the system's dialog manager creates a dialog from: the template's
// styles, extended styles, position and size in dialog units, caption and font exactly as the
// template data says, and one item per control in tab order. Texts become UTF-16 (from code
// page 932); the standard classes go by their atoms (Button, Edit, Static), the progress bar by
// its class name. The items start at 4-byte boundaries, so the buffer is held in 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/DialogTemplate.h"

namespace fsx::framework {

struct DialogTemplateBytes {
    std::vector<std::uint32_t> words;  // 4-byte aligned storage
    std::size_t size = 0;              // bytes used

    const void* Data() const { return words.data(); }
};

DialogTemplateBytes BuildDialogTemplateEx(const DialogTemplate& dialogTemplate);

// UTF-16 of a code page 932 text; bytes that do not decode become U+FFFD.
std::u16string Utf16FromCp932(std::string_view text);

}  // namespace fsx::framework
