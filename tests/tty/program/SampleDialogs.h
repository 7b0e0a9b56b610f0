// Dialogs of the tests' own over the program's templates 130 and 131, behaving as far as the
// terminal front end's tests need: the conditions dialog filled as for the sample company (F12
// or 実行 end it with 1002, 中止 and Esc with 1003, the close box shows the cancel message first),
// and the progress window with its sweeps, as the program's progress window repaints itself.
#pragma once

#include <string>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/KeyState.h"
#include "framework/MessageBox.h"
#include "framework/cp932/Cp932.h"

namespace fsx::tty_testing {

class Conditions : public CDialog {
  public:
    Conditions() : CDialog(130) {}
    CEdit start, end, output;
    // The months and the radio button checked when the dialog ended.
    std::string startText, endText;
    int variant = 0;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetDlgItemText(1006, FSX_SJ(" 株式会社サンプル製作所"));
        SetDlgItemText(1008, FSX_SJ(" 2025/04/01～2026/03/31"));
        start.LimitText(2);
        end.LimitText(2);
        output.LimitText(255);
        SetDlgItemText(1016, "4");
        SetDlgItemText(1000, "3");
        SetDlgItemText(1015, "Z:\\tmp\\*.xml");
        CheckRadioButton(1019, 1020, 1019);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, 1016, start);
        DDX_Control(dx, 1000, end);
        DDX_Control(dx, 1015, output);
    }
    BOOL PreTranslateMessage(MSG* m) override {
        if (m->message == WM_KEYDOWN && m->wParam == static_cast<WPARAM>(VK_F12) &&
            GetKeyState(VK_SHIFT) >= 0) {
            End(1002);
            return TRUE;
        }
        return FALSE;
    }
    BOOL OnCommand(int id) override {
        if (id == 1002)
            End(1002);
        else if (id == 1003 || id == IDCANCEL)
            End(1003);
        return TRUE;
    }
    void End(int code) {
        GetDlgItemText(1016, startText);
        GetDlgItemText(1000, endText);
        variant = GetCheckedRadioButton(1019, 1020);
        EndDialog(code);
    }
    void OnClose() override {
        MessageBoxA(m_hWnd, FSX_SJ("｢決算書｣の集計を中止します。").c_str(),
                    FSX_SJ("決算書").c_str(), MB_OK | MB_ICONINFORMATION);
        End(1003);
    }
};

class Progress : public CDialog {
  public:
    Progress() : CDialog(131) {}
    CProgressCtrl detail, overall;
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, 1017, detail);
        DDX_Control(dx, 1016, overall);
    }
    void Sweep() {
        detail.SetRange(0, 5);
        detail.SetStep(1);
        detail.SetPos(0);
        for (int i = 0; i < 6; ++i) {
            detail.OffsetPos(1);
            BringWindowToTop();
            SetForegroundWindow();
            UpdateWindow();
        }
    }
};

// Moves the progress window from 0 to 1000 as a whole run does, with a caption every ten.
inline void RunProgress(Progress& p, void (*pace)() = nullptr) {
    p.overall.SetRange(0, 1000);
    p.overall.SetStep(1);
    p.overall.SetPos(0);
    const std::string& base = FSX_SJ("集計中");
    for (int i = 0; i <= 1006; ++i) {
        if (i % 10 == 0) p.SetWindowText(base + " " + std::to_string(i / 10) + FSX_SJ("％"));
        p.overall.OffsetPos(1);
        p.Sweep();
        p.UpdateWindow();
        if (pace != nullptr) pace();
    }
}

}  // namespace fsx::tty_testing
