/*
 * Shows message boxes and file dialogs as real Windows ones. Unless a person sits at the real
 * windows, a callback lets the front end supply the answer while the box is up. A file request
 * first has its owner, filter and flags turned into the form the real dialog takes. When nothing
 * could be shown, the failure is diagnosed and an answer is still returned, without putting a
 * question to the front end twice.
 */
#include "framework/win32/RealBoxes.h"

#include <functional>

#include "framework/Diagnostics.h"
#include "framework/FileDialog.h"
#include "framework/cp932/Cp932.h"
#include "framework/win32/Api.h"
#include "framework/win32/RealDialogs.h"

namespace fsx::framework::win32 {

namespace {

constexpr DWORD kOfnShowHelp = 0x00000010;
constexpr DWORD kOfnEnableHook = 0x00000020;
constexpr DWORD kOfnEnableTemplate = 0x00000040;
constexpr DWORD kOfnEnableTemplateHandle = 0x00000080;

// Gives eight digits, highest first, with leading zeros kept: 0x3002 becomes "0x00003002".
std::string Hex(std::uint32_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) s += digits[(n >> shift) & 0xF];
    return s;
}

class Boxes final : public NativeBoxes {
  public:
    int ShowMessageBox(const MessageBoxRequest& request, FrontEnd& person) override {
        // Set once the callback has run, so that a later failure can tell whether the front end
        // has already answered.
        bool asked = false;
        const std::function<int()> answer = [&] {
            asked = true;
            return person.AnswerMessageBox(request);
        };
        const bool byPerson = person.PersonAtRealWindows();
        const int shown = fsx::win32::ShowMessageBox(RealWindowOf(request.owner),
                                                     request.text.c_str(), request.caption.c_str(),
                                                     request.type, byPerson ? nullptr : &answer);
        if (shown != 0) return shown;
        // No box could be shown: the answer is the one the model would have had.
        Diagnose("cannot show a message box (Windows error " +
                 std::to_string(fsx::win32::LastError()) + ")");
        if (byPerson) return FallbackAnswer(request.type);
        // A front end that was already asked is not asked again, since a scripted answer could be
        // used up twice; it gets the fallback instead.
        return asked ? FallbackAnswer(request.type) : person.AnswerMessageBox(request);
    }

    std::optional<std::string> ShowFileDialog(const FileDialogRequest& request,
                                              FrontEnd& person) override {
        fsx::win32::FileDialogParams params;
        params.open = request.open;
        params.owner = RealWindowOf(request.owner);
        params.title = request.title;
        params.filter = DialogFilter(request.filter);
        params.defExt = request.defExt;
        params.file = request.file;
        params.folder = request.folder;
        params.flags = RealDialogFlags(request.flags);
        const std::function<std::optional<std::string>()> answer = [&] {
            return person.AnswerFileDialog(request);
        };
        const bool byPerson = person.PersonAtRealWindows();
        fsx::win32::FileDialogOutcome outcome =
            fsx::win32::ShowFileDialog(params, byPerson ? nullptr : &answer);
        // The retry happens only if the callback has not answered yet, and only once. With the
        // name already empty there is nothing left to clear.
        if (outcome.error == fsx::win32::kFileDialogInvalidFileName && !params.file.empty() &&
            !outcome.answered) {
            // An initial name that the dialog refuses keeps it from opening at all: it opens empty.
            params.file.clear();
            outcome = fsx::win32::ShowFileDialog(params, byPerson ? nullptr : &answer);
        }
        if (outcome.path) return outcome.path;
        if (!outcome.refusal.empty())
            Diagnose("the file dialog refused \"" + cp932::ToUtf8Lossy(outcome.typed.value_or("")) +
                     "\": " + cp932::ToUtf8Lossy(outcome.refusal));
        if (!byPerson && !outcome.answered) {
            // The dialog ended before it ever waited for input: it could not be shown.
            Diagnose("cannot show the file dialog (error " + Hex(outcome.error) + ")");
            return person.AnswerFileDialog(request);
        }
        // Reached with a person at the windows or after the front end has answered. An error of
        // zero gives no message, just no path.
        if (outcome.error != 0)
            Diagnose("the file dialog failed (error " + Hex(outcome.error) + ")");
        return std::nullopt;
    }
};

}  // namespace

NativeBoxes& RealBoxes() {
    static Boxes boxes;
    return boxes;
}

// Length is kept apart from the NULs added at the end: "A|*.a||" becomes A, NUL, *.a, NUL, NUL
// with none added, "A|*.a" gets two, and an empty filter becomes two NULs.
std::string DialogFilter(const std::string& filter) {
    std::string out;
    out.reserve(filter.size() + 2);
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        // The pair 0x83 0x7C is one character whose second byte equals '|'; splitting there would
        // break the list. A lead byte that ends the text has no partner and is copied alone.
        if (cp932::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < filter.size()) {
            out += c;
            out += filter[++i];  // a trail byte may be '|'
        } else {
            out += c == '|' ? '\0' : c;
        }
    }
    // A list ends with an empty description.
    while (out.size() < 2 || out[out.size() - 1] != '\0' || out[out.size() - 2] != '\0')
        out += '\0';
    return out;
}

DWORD RealDialogFlags(DWORD flags) {
    const DWORD dropped = OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT | OFN_FILEMUSTEXIST |
                          OFN_ALLOWMULTISELECT | kOfnShowHelp | kOfnEnableHook |
                          kOfnEnableTemplate | kOfnEnableTemplateHandle;
    // Clearing comes before setting, so the last three flags are on whatever the program passed:
    // 0x6 loses OFN_OVERWRITEPROMPT (0x2) and becomes 0x8080C.
    return (flags & ~dropped) | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
}

}  // namespace fsx::framework::win32
