// The progress window of a whole run, as the run sequence drives it (the seven ranges of the
// overall bar, a sweep for each unit of work), through the script front end with its transcript
// and through the terminal front end on a real terminal (a pseudo-terminal of 100 x 30 whose
// output is read and dropped), so that the cost of the terminal's repaints shows. The argument
// is the number of units of work (account sums and report elements) of the run.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "framework/Session.h"
#include "framework/script/ScriptSession.h"
#include "framework/tty/Terminal.h"
#include "framework/tty/TextWidth.h"
#include "framework/tty/TtyFrontEnd.h"
#include "src/dialogs/ProgressWindow.h"
#include "src/resources/DialogTemplates.h"

namespace {

void RunProgress(long units) {
    ProgressWindow w;
    w.Create(ProgressWindow::IDD);
    w.ShowWindow(SW_SHOW);
    w.Reset();
    const short ranges[][2] = {{0, 100},   {100, 300}, {300, 400}, {400, 500},
                               {500, 600}, {600, 700}, {700, 1000}};
    for (int r = 0; r < 7; ++r) {
        w.Advance(ranges[r][0], ranges[r][1]);
        if (r == 1 || r == 6)
            for (long i = 0; i < units / 2; ++i) w.Sweep();
    }
    w.Close();
}

void Script(benchmark::State& state) {
    fsx::resources::RegisterDialogTemplates();
    for (auto _ : state) {
        fsx::framework::script::ScriptSession session("");
        RunProgress(state.range(0));
        benchmark::DoNotOptimize(session.TranscriptText().size());
    }
}
BENCHMARK(Script)->Arg(0)->Arg(400)->Arg(40000)->Unit(benchmark::kMillisecond);

// A pseudo-terminal whose output a thread reads and drops, as a terminal would show it.
class Pty {
  public:
    Pty() {
        winsize size{30, 100, 0, 0};
        char name[256];
        if (::openpty(&master_, &slave_, name, nullptr, &size) != 0) std::abort();
        name_ = name;
        reader_ = std::thread([this] {
            char buffer[65536];
            while (::read(master_, buffer, sizeof buffer) > 0) {
            }
        });
    }
    ~Pty() {
        ::close(slave_);
        ::close(master_);
        reader_.join();
    }
    const std::string& Name() const { return name_; }

  private:
    int master_ = -1, slave_ = -1;
    std::string name_;
    std::thread reader_;
};

void Terminal(benchmark::State& state) {
    fsx::resources::RegisterDialogTemplates();
    fsx::framework::tty::EnsureUtf8Locale();
    ::setenv("TERM", "xterm-256color", 0);
    Pty pty;
    for (auto _ : state) {
        fsx::framework::Session session;
        std::string error;
        auto terminal = fsx::framework::tty::CursesTerminal::Open(error, pty.Name().c_str());
        if (!terminal) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto frontEnd =
            std::make_unique<fsx::framework::tty::TtyFrontEnd>(session, std::move(terminal));
        session.AddObserver(frontEnd.get());
        session.SetFrontEnd(std::move(frontEnd));
        RunProgress(state.range(0));
    }
}
BENCHMARK(Terminal)->Arg(0)->Arg(400)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
