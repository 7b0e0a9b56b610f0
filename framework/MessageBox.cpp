/*
 * Turns both kinds of message box into one request for the current session's window model, whose
 * answer goes back unchanged. The two entry points differ only in viaHost, so defaults for missing
 * texts belong in the shared helper.
 */
#include "framework/MessageBox.h"

#include "framework/Session.h"

namespace {

int Show(HWND owner, const char* text, const char* caption, UINT type, bool viaHost) {
    fsx::framework::MessageBoxRequest request;
    request.owner = owner;
    // The request's text is built from this pointer, and building a std::string from null is
    // undefined, hence the empty text.
    request.text = text != nullptr ? text : "";
    // Win32 gives a box without caption the caption "Error".
    request.caption = caption != nullptr ? caption : "Error";
    request.type = type;
    request.viaHost = viaHost;
    return fsx::framework::Session::Current().Windows().ShowMessageBox(request);
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    return Show(owner, text, caption, type, false);
}

namespace fsx::framework {
int HostMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return Show(owner, text, caption, type, true);
}
}  // namespace fsx::framework
