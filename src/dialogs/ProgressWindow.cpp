#include "src/dialogs/ProgressWindow.h"

#include <string>

#include "framework/cp932/Cp932.h"
#include "src/resources/ResourceIds.h"

namespace {

using fsx::resources::progress::kDetailBarId;
using fsx::resources::progress::kOverallBarId;
constexpr short kOverallEnd = 1000;
constexpr short kSweepEnd = 5;
// Six moves on a bar of five: the last one leaves it full, so every sweep ends full.
constexpr int kSweepMoves = 6;

}  // namespace

ProgressWindow::ProgressWindow() : CDialog(IDD, nullptr) {}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kDetailBarId, detailBar);
    DDX_Control(dx, kOverallBarId, overallBar);
}

void ProgressWindow::Reset() {
    overallBar.SetRange(0, kOverallEnd);
    overallBar.SetStep(1);
    overallBar.SetPos(0);
}

void ProgressWindow::Advance(short from, short to) {
    for (int i = from; i <= to; ++i) {
        if (i % 10 == 0) {
            SetWindowText(FSX_SJ("集計中 ") + std::to_string(i / 10) + FSX_SJ("％"));
        }
        overallBar.OffsetPos(1);  // the control stops at the end of its range
        Sweep();
        UpdateWindow();
    }
}

void ProgressWindow::Sweep() {
    detailBar.SetRange(0, kSweepEnd);
    detailBar.SetStep(1);
    detailBar.SetPos(0);
    for (int move = 0; move < kSweepMoves; ++move) {
        detailBar.OffsetPos(1);
        BringWindowToTop();
        SetForegroundWindow();
        UpdateWindow();
    }
}

void ProgressWindow::Close() { EndDialog(1); }
