/*
 * Listens to the session's events, builds one JSON object from each and hands it to Write, the
 * only place that touches the stream. Program texts go through Text and window references through
 * Window on the way, so the callbacks mostly choose keys and their order, which the ordered JSON
 * type keeps. The constructor registers the object as an observer and the destructor takes it off
 * again, so both the session and the stream have to outlive it. The first failed write is kept in
 * failure_ and silences the ones after it.
 */
#include "framework/Transcript.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "framework/FileDialog.h"
#include "framework/Session.h"
#include "framework/WindowModel.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework {

namespace {

using Json = nlohmann::ordered_json;

Json Text(const std::string& cp932) { return cp932::ToUtf8Lossy(cp932); }

// A dialog gives a JSON number, its template id, while a host window gives a string without its
// handle number; no window gives null.
Json Window(WindowRef ref) {
    switch (ref.kind) {
        case WindowRef::Kind::Program:
            return ref.templateId;
        case WindowRef::Kind::Host:
            return "host";
        case WindowRef::Kind::None:
            break;
    }
    return nullptr;
}

// IDOK shares the default branch, so an answer outside the three named ones also reads "ok".
const char* AnswerName(int answer) {
    switch (answer) {
        case IDYES:
            return "yes";
        case IDNO:
            return "no";
        case IDCANCEL:
            return "cancel";
        default:
            return "ok";
    }
}

// Keeps the low 32 bits and reads them as signed, so a parameter looks the same whatever the
// pointer width: an lParam of -1 widens to 64 set bits, is cut to 0xFFFFFFFF and comes out as -1.
std::int32_t Signed32(std::uint64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

}  // namespace

Transcript::Transcript(Session& session, std::ostream& out) : session_(session), out_(out) {
    session_.AddObserver(this);
}

Transcript::~Transcript() { session_.RemoveObserver(this); }

template <class J>
void Transcript::Write(const J& object) {
    // The failure is final: a later line that did get through would leave a hole nobody could see.
    if (failure_) return;
    // Cleared first, so that an older error from elsewhere is not reported as the reason for this
    // write.
    errno = 0;
    // An indent of -1 keeps the object on one line, and line breaks inside texts are escaped. The
    // replace handler stops dump from throwing on bytes that are not UTF-8.
    out_ << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
    if (!out_) failure_ = errno != 0 ? std::strerror(errno) : std::string();
}

void Transcript::DialogShown(const DialogWindow& dialog) {
    Json controls = Json::object();
    for (const auto& c : dialog.Controls()) {
        // Controls are keyed by their id, so those without one of their own are left out.
        if (c->Id() == kNoControlId) continue;
        Json entry = {{"text", Text(c->Text())}, {"enabled", c->Enabled()}};
        if (c->Kind() == ControlKind::AutoRadioButton) entry["checked"] = c->Checked();
        controls[std::to_string(c->Id())] = entry;
    }
    Json focus = nullptr;
    if (Control* f = dialog.Focus()) focus = f->Id();
    Write(Json{{"event", "dialog"},
               {"window", dialog.TemplateId()},
               {"parent", Window(session_.Windows().RefOf(dialog.Parent()))},
               {"title", Text(dialog.Title())},
               {"controls", controls},
               {"focus", focus}});
}

void Transcript::MessageBoxClosed(const MessageBoxRequest& request, int answer) {
    Json j = {{"event", "messagebox"},
              {"owner", Window(session_.Windows().RefOf(request.owner))},
              {"caption", Text(request.caption)},
              {"text", Text(request.text)},
              {"buttons", ButtonsName(request.type)},
              {"icon", IconName(request.type)}};
    // Added between the icon and the answer because keys are written in the order they are
    // inserted; the key is absent for ordinary boxes.
    if (request.viaHost) j["via"] = "host";
    j["answer"] = AnswerName(answer);
    Write(j);
}

void Transcript::FocusChanged(const Control& control) {
    // Controls other than edits have no text selection to report and get "none".
    bool all = control.Kind() == ControlKind::Edit && control.WholeTextSelected();
    Write(Json{{"event", "focus"},
               {"window", control.Dialog().TemplateId()},
               {"control", control.Id()},
               {"selected", all ? "all" : "none"}});
}

void Transcript::FileDialogClosed(const FileDialogRequest& request,
                                  const std::optional<std::string>& result) {
    Json flags = Json::array();
    for (const std::string& name : FileDialogFlagNames(request.flags)) flags.push_back(name);
    Write(Json{{"event", "filedialog"},
               {"owner", Window(session_.Windows().RefOf(request.owner))},
               {"title", Text(request.title)},
               {"filter", Text(request.filter)},
               {"defext", Text(request.defExt)},
               {"file", Text(request.file)},
               {"folder", Text(request.folder)},
               {"flags", flags},
               {"result", result ? Text(*result) : Json(nullptr)}});
}

void Transcript::EnableChanged(WindowRef window, const Control* control, bool enabled) {
    Json j = {{"event", "enable"}, {"window", Window(window)}};
    if (control != nullptr) j["control"] = control->Id();
    j["enabled"] = enabled;
    Write(j);
}

void Transcript::CaptionChanged(const DialogWindow& dialog) {
    Write(Json{
        {"event", "caption"}, {"window", dialog.TemplateId()}, {"text", Text(dialog.Title())}});
}

// Runs while the dialog still has its controls, so the last position of each numbered progress bar
// can be recorded; "bars" is left out when there are none.
void Transcript::DialogEnded(const DialogWindow& dialog, int code) {
    Json j = {{"event", "end"}, {"window", dialog.TemplateId()}, {"code", code}};
    Json bars = Json::object();
    for (const auto& c : dialog.Controls())
        if (c->Kind() == ControlKind::ProgressBar && c->Id() != kNoControlId)
            bars[std::to_string(c->Id())] = c->Position();
    if (!bars.empty()) j["bars"] = bars;
    Write(j);
}

void Transcript::Foreground(WindowRef window) {
    Write(Json{{"event", "foreground"}, {"window", Window(window)}});
}

void Transcript::ParentChanged(WindowRef window, WindowRef parent) {
    Write(Json{{"event", "parent"}, {"window", Window(window)}, {"parent", Window(parent)}});
}

void Transcript::Posted(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Write(Json{{"event", "post"},
               {"hwnd", Signed32(static_cast<std::uint64_t>(NumberFromHwnd(hwnd)))},
               {"message", Signed32(message)},
               {"wparam", Signed32(wParam)},
               {"lparam", Signed32(static_cast<std::uint64_t>(lParam))}});
}

// The text is not decoded from code page 932 as the others are; bytes in it that are not UTF-8 are
// replaced by the dump in Write.
void Transcript::Error(const std::string& text) { Write(Json{{"event", "error"}, {"text", text}}); }

}  // namespace fsx::framework
