/*
 * Plays the host connection over a stored company. Each call except Inst is recorded in the shared
 * state, and Initiate loads the company whose values answer later calls. ExpSysLink needs a
 * successful Initiate; LogOut ends the connection but leaves the company loaded, and Terminate
 * drops the cursors.
 */
#include "host/ClAccConnect.h"

#include <string>

#include "framework/Diagnostics.h"
#include "framework/MessageBox.h"
#include "framework/cp932/Cp932.h"
#include "host/CompanyLoader.h"
#include "host/HostState.h"

namespace {

using fsx::host::detail::TheState;

void Record(std::string call) { TheState().connectionCalls.push_back(std::move(call)); }

// The tax application's name stands for this token in the host's messages.
std::string ReplacePackageName(const char* text) {
    static const std::string kToken = "ES_APRPACKAGENAME";
    static const std::string kName = "Quorvin";
    const std::string in = text != nullptr ? text : "";
    std::string out;
    out.reserve(in.size());
    // The scan goes on behind an inserted name, so replaced text is not searched again. A lead
    // byte that ends the text is copied alone.
    for (std::size_t i = 0; i < in.size();) {
        if (in.compare(i, kToken.size(), kToken) == 0) {
            out += kName;
            i += kToken.size();
        } else if (fsx::cp932::IsLeadByte(static_cast<unsigned char>(in[i])) && i + 1 < in.size()) {
            out.append(in, i, 2);  // a double-byte character: its second byte starts no token
            i += 2;
        } else {
            out += in[i++];
        }
    }
    return out;
}

}  // namespace

ClAccConnect* ClAccConnect::Inst() {
    static ClAccConnect connection;
    return &connection;
}

void ClAccConnect::SetAppType(ClSysEnvMgr::_AppType type) {
    Record("SetAppType " + std::to_string(static_cast<int>(type)));
}

void ClAccConnect::SetUseDataType(long type) { Record("SetUseDataType " + std::to_string(type)); }

long ClAccConnect::Initiate() {
    Record("Initiate");
    auto& s = TheState();
    // The earlier connection is cleared before loading, so a failure leaves no old company or
    // cursors behind.
    s.connected = false;
    s.company.reset();
    s.cursors.clear();
    const std::string path = s.configured ? s.options.storePath : fsx::host::DefaultStorePath();
    std::string error;
    s.company = fsx::host::detail::LoadCompany(path, s.options.user, s.options.select, error);
    if (!s.company) {
        fsx::framework::Diagnose(error);
        return fsx::host::detail::kFailed;
    }
    // A nonzero stored result is handed on as it is. The company stays loaded but connected stays
    // false, so ExpSysLink then gives kFailed.
    if (s.company->initiate != 0) return s.company->initiate;
    s.connected = true;
    return 0;
}

long ClAccConnect::ExpSysLink() {
    Record("ExpSysLink");
    const auto& s = TheState();
    // Initiate sets connected only once a company is loaded, so connected guards the pointer here.
    return s.connected ? s.company->expSysLink : fsx::host::detail::kFailed;
}

long ClAccConnect::DispMsg(HWND owner, char* text, char* caption, unsigned type) {
    Record("DispMsg");
    const std::string shownText = ReplacePackageName(text);
    const std::string shownCaption = ReplacePackageName(caption);
    return fsx::framework::HostMessageBox(owner, shownText.c_str(), shownCaption.c_str(), type);
}

long ClAccConnect::LogOut() {
    Record("LogOut");
    TheState().connected = false;
    return 0;
}

long ClAccConnect::Terminate() {
    Record("Terminate");
    TheState().cursors.clear();
    return 0;
}

long ClAccConnect::Release() {
    Record("Release");
    return 0;
}
