/*
 * Reads a whole script file through the Win32 layer and answers two questions about standard
 * input. A read converts the name, rules out a folder, opens the file and appends it piece by
 * piece to text; a step that fails puts its reason in why and answers false.
 */
#include "framework/ScriptFile.h"

#include "framework/cp932/Cp932.h"
#include "framework/win32/Api.h"

namespace fsx::platform {

namespace {
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;
constexpr std::uint32_t kDirectory = 0x10;
}  // namespace

// The path is UTF-8, as the command line gives it; the system takes it in code page 932.
bool ReadScriptFile(const std::string& utf8, std::string& text, std::string& why) {
    std::string path;
    try {
        path = cp932::FromUtf8(utf8);
    } catch (const cp932::ConversionError&) {
        why = "its name cannot be written in code page 932";
        return false;
    }
    const std::uint32_t attributes = win32::FileAttributes(path.c_str());
    // A failed query has all bits set and would pass for a folder, so it is excluded first; the
    // open below then gives the system's reason.
    if (attributes != kInvalidAttributes && (attributes & kDirectory) != 0) {
        why = "it is a folder";
        return false;
    }
    win32::Handle h =
        win32::OpenFile(path.c_str(), win32::kRead, win32::kShareRead | win32::kShareWrite,
                        win32::Disposition::openExisting);
    if (h == win32::InvalidHandle()) {
        why = "Windows error " + std::to_string(win32::LastError());
        return false;
    }
    std::string buffer(65536, '\0');
    for (;;) {
        std::uint32_t n = 0;
        if (!win32::Read(h, buffer.data(), static_cast<std::uint32_t>(buffer.size()), n)) {
            // The error is taken before Close, which may overwrite it.
            why = "Windows error " + std::to_string(win32::LastError());
            win32::Close(h);
            return false;
        }
        // A successful read of zero bytes marks the end.
        if (n == 0) break;
        text.append(buffer.data(), n);
    }
    win32::Close(h);
    return true;
}

bool StandardInputIsTerminal() { return win32::IsTerminal(0); }

bool StandardInputCanHoldScript() { return win32::StandardInputIsFileOrPipe(); }

}  // namespace fsx::platform
