// The progress window's sweep, as the aggregation runs it once per account sum: nine messages
// to the detail bar and six raises and repaints of the window, through the framework's model.
#include <benchmark/benchmark.h>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Session.h"
#include "src/resources/DialogTemplates.h"

namespace {

void Sweeps(benchmark::State& state) {
    fsx::resources::RegisterDialogTemplates();
    fsx::framework::Session session;
    CDialog window;
    window.Create(131, nullptr);
    window.ShowWindow(SW_SHOW);
    CProgressCtrl detail;
    detail.Attach(window.GetDlgItem(1017)->m_hWnd);
    for (auto _ : state) {
        for (int n = 0; n < 40000; ++n) {
            detail.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 5));
            detail.SendMessage(PBM_SETSTEP, 1);
            detail.SendMessage(PBM_SETPOS, 0);
            for (int i = 0; i < 6; ++i) {
                detail.SendMessage(PBM_DELTAPOS, 1);
                window.BringWindowToTop();
                window.SetForegroundWindow();
                window.UpdateWindow();
            }
        }
    }
    detail.Detach();
}
BENCHMARK(Sweeps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
