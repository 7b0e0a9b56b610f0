// A small program of the tests' own that runs the terminal front end on the program's dialog
// templates, one scene at a time, so that the front end can be tried in a real terminal apart
// from the run sequence. The command-line text names the scene:
//   dialog [slow]       template 130 filled as for the sample company; 実行 ends it with 1002;
//                       slow waits two seconds first, as a large company store would
//   boxes               an OK box, a Yes/No box and an OK/Cancel box, one after the other
//   save FOLDER NAME    the file-save dialog on FOLDER with NAME (Windows paths)
//   progress [slow]     template 131 advanced from 0 to 1000 as the progress window does, then
//                       the completion box; slow takes about three seconds for it
// Started "by a host" (the shutdown enables window 2360 and posts 0x8064 with the result), so
// that a transcript shows what the shutdown did; an interrupted run posts 2.
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/FileDialog.h"
#include "framework/KeyState.h"
#include "framework/MessageBox.h"
#include "framework/ProgramMain.h"
#include "framework/WinApp.h"
#include "framework/cp932/Cp932.h"
#include "framework/script/ScriptFrontEnd.h"
#include "framework/tty/TtyFrontEnd.h"
#include "src/resources/DialogTemplates.h"
#include "tests/tty/program/SampleDialogs.h"

namespace {

using fsx::tty_testing::Conditions;
using fsx::tty_testing::Progress;

const HWND kHost = HwndFromNumber(2360);
constexpr UINT kResultMessage = 0x8064;

class DriverApp : public CWinApp {
  public:
    int result = 0;
    BOOL InitInstance() override {
        ::EnableWindow(kHost, FALSE);
        std::istringstream words(m_lpCmdLine);
        std::string scene;
        words >> scene;
        std::string caption = FSX_SJ("決算書");
        if (scene == "dialog") {
            std::string pace;
            words >> pace;
            if (pace == "slow") ::usleep(2000000);
            Conditions d;
            result = static_cast<int>(d.DoModal()) == 1003 ? 1 : 0;
        } else if (scene == "boxes") {
            MessageBoxA(
                nullptr,
                FSX_SJ("集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。").c_str(),
                caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
            MessageBoxA(
                nullptr,
                FSX_SJ("同名のファイルが存在します。\n\n上書きしてもよろしいですか？").c_str(),
                caption.c_str(), MB_YESNO | MB_ICONQUESTION);
            MessageBoxA(nullptr, "OK or Cancel?", caption.c_str(), MB_OKCANCEL);
        } else if (scene == "save") {
            std::string folder, name;
            words >> folder >> name;
            CFileDialog f(FALSE, "XML", name.c_str(),
                          OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                          "Xml Files (*.xml)|*.xml||", nullptr);
            std::string title = FSX_SJ("保存ファイルを指定");
            f.m_ofn.lpstrTitle = title.c_str();
            f.m_ofn.lpstrInitialDir = folder.c_str();
            f.DoModal();
        } else if (scene == "progress") {
            std::string pace;
            words >> pace;
            Progress p;
            p.Create(131);
            ::SetParent(p.m_hWnd, kHost);
            p.ShowWindow(SW_SHOW);
            fsx::tty_testing::RunProgress(p, pace == "slow" ? +[] { ::usleep(3000); } : nullptr);
            p.EndDialog(1);
            MessageBoxA(p.m_hWnd,
                        FSX_SJ("決算書情報の出力が終了しました。\n\nアプリケーションを終了します。")
                            .c_str(),
                        caption.c_str(), MB_OK | MB_ICONINFORMATION);
        }
        // The scene was played (exit status 0), unless it was ended from outside: then it did
        // not complete, and the host hears of a failure.
        return fsx::framework::StopRequested() ? FALSE : TRUE;
    }
    int ExitInstance() override {
        ::SetForegroundWindow(kHost);
        ::EnableWindow(kHost, TRUE);
        ::PostMessageA(kHost, kResultMessage, 3, result);
        return CWinApp::ExitInstance();
    }
};

DriverApp theDriver;

}  // namespace

int main(int argc, char** argv) {
    fsx::resources::RegisterDialogTemplates();
    fsx::framework::script::RegisterScriptFrontEnd();
    fsx::framework::tty::RegisterTtyFrontEnd();
    fsx::framework::SetRunFailureHandler([] { theDriver.result = 2; });
    return fsx::framework::RunApplication(argc, argv, {"TtyDriver", "Driver", "1.0"}, nullptr);
}
