#include "src/app/InstallationCheck.h"

#include <cstring>

#include "framework/Profile.h"
#include "framework/RuntimeNumber.h"
#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"
#include "host/ClAccConnect.h"
#include "src/app/LinkApp.h"

namespace fsx::app {

std::string DefinitionFilePath(std::string_view folder) {
    std::string path(folder);
    if (!path.empty()) {
        const std::size_t last = path.size() - 1;
        if (path[last] != '\\' || cp932::IsTrailByte(path, last)) path += '\\';
    }
    return path + kDefinitionFileName;
}

InstallationCode ReadInstallationCode() {
    // A working directory that cannot be read (or is longer than a Windows path) leaves the
    // file name alone, relative to the working directory.
    char folder[261] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) folder[0] = '\0';
    const std::string path = DefinitionFilePath(folder);
    if (PathFileExistsA(path.c_str()) != 1) return kInstallationMissing;

    char value[16] = {};
    GetPrivateProfileStringA("ProgramLevel", "QR57", "1", value, sizeof value, path.c_str());
    if (value[0] == '\0') return kInstallationMissing;
    const std::int32_t level =
        fsx::framework::RuntimeAtol(std::string_view(value, strnlen(value, sizeof value)));
    if (level == 1) return kInstallationOk;
    return level >= 2 ? kInstallationTooNew : kInstallationTooOld;
}

const std::string& InstallationMessage(InstallationCode code) {
    switch (code) {
        case kInstallationTooOld:
            return FSX_SJ(
                "ご利用の連動コンポーネントは、インストールされているES_"
                "APRPACKAGENAMEでは使用できま"
                "せん。\nES_APRPACKAGENAMEの最新版を入手してインストールしてからご利用ください。");
        case kInstallationTooNew:
            return FSX_SJ(
                "ご利用の連動コンポーネントは、インストールされているES_"
                "APRPACKAGENAMEでは使用できま"
                "せん。\n連動コンポーネントの最新版を入手してインストールしてからご利用ください。");
        default:
            return FSX_SJ(
                "動作環境が不正です。\nES_"
                "APRPACKAGENAMEが正しくインストールされているか確認してくだ"
                "さい。");
    }
}

}  // namespace fsx::app

int LinkApp::CheckInstallation() {
    const fsx::app::InstallationCode code = fsx::app::ReadInstallationCode();
    if (code == fsx::app::kInstallationOk) return 1;
    // The host shows it (and fills in the tax application's name); its answer tells nothing.
    // It is owned by the host's window only when the host started the program: a partial
    // command line may have named a window all the same.
    std::string text = fsx::app::InstallationMessage(code);
    std::string caption = FSX_SJ("決算書");
    ClAccConnect::Inst()->DispMsg(startedByHost == 1 ? hostWindow : nullptr, text.data(),
                                  caption.data(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}
