// The terminal front end: the program's dialogs, message boxes, file-save dialog and progress
// window in a terminal, driven from the keyboard.
//
// It is a front end of the framework's model like the script front end: it paints the model's
// windows (DialogPainter.h) and turns keys into the model's inputs; every rule of the dialogs
// stays in the dialog manager. The message box and the file-save dialog are the system's own
// and live here (MessageBoxView.h, SaveDialogView.h). The progress window is repainted when the
// program asks (UpdateWindow), at most as often as a terminal usefully shows it; a repaint it
// skips is made up before anything else is shown or the window goes, so that what the person
// sees last is exact. The terminal is taken as soon as the front end starts (ShowLoading: one
// line says that the company data loads, and keys typed meanwhile wait for the dialog), and
// given back on every way out: the end of the run, exit, a signal. While a window waits, the
// bottom row names the keys that work there (the hint line). A mouse click becomes the input
// that a script's click, focus or close would be, so the dialog manager's rules stay the only
// ones. Ctrl+C is the close box of a dialog and Esc in a message box. A signal that ends the
// program (TerminalSignals.h), or a Ctrl+C while the program works, ends the run as if nobody
// were at the keyboard (Session::Interrupt): the work stops at its next step and the shutdown
// still runs.
// Diagnostics that come while the screen is taken are written when it is given back.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/Diagnostics.h"
#include "framework/Events.h"
#include "framework/FrontEnd.h"
#include "framework/ProgramOptions.h"
#include "framework/tty/Canvas.h"
#include "framework/tty/DialogPainter.h"
#include "framework/tty/MessageBoxView.h"
#include "framework/tty/SaveDialogView.h"
#include "framework/tty/TerminalDevice.h"
#include "framework/tty/TerminalSignals.h"

namespace fsx::framework {
class Session;
}

namespace fsx::framework::tty {

// Registers "tty" with RunApplication (ProgramMain.h).
void RegisterTtyFrontEnd();

class TtyFrontEnd final : public FrontEnd, public EventObserver {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // clock: the time that repaints are measured by (tests give their own; else the coarse
    // monotonic clock).
    TtyFrontEnd(Session& session, std::unique_ptr<TerminalDevice> terminal, Clock clock = {});
    ~TtyFrontEnd() override;

    // FrontEnd
    Input NextInput(const DialogWindow& waiting) override;
    void InputRejected(const DialogWindow& waiting, const std::string& reason) override;
    int AnswerMessageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override;
    // A signal noted; and, at most as often as a repaint, the keys typed while the program
    // works: a Ctrl+C among them ends the run as a signal does, the others wait for the next
    // window that takes keys.
    void LookForInterruption() override;

    // EventObserver
    void DialogShown(const DialogWindow& dialog) override;
    void DialogEnded(const DialogWindow& dialog, int code) override;
    void CaptionChanged(const DialogWindow& dialog) override;
    void EnableChanged(WindowRef window, const Control* control, bool enabled) override;
    void Repainted(const DialogWindow& dialog) override;

    // Takes the terminal and shows the loading line until the first window is up.
    void ShowLoading();

    // The least time between two repaints that the program asks for.
    static constexpr std::chrono::milliseconds kRepaintInterval{33};

  private:
    // What stands over the dialogs while it waits.
    struct Overlay {
        MessageBoxView* box = nullptr;
        HWND boxOwner = nullptr;
        SaveDialogView* save = nullptr;
    };

    // True when the run is being ended from outside (then nothing is shown any more).
    bool Interrupted();
    void EndScreen();
    bool EnsureScreen();
    void Paint(const Overlay& overlay, const DialogWindow* ending = nullptr);
    void PaintSoon();
    std::chrono::steady_clock::time_point Now() const;
    // The next key for a waiting window; None when the run is being ended.
    KeyEvent NextKey(const Overlay& overlay);
    // What a click in the waiting dialog means as input, if anything (more may be queued).
    std::optional<Input> ClickInput(const DialogWindow& waiting, const KeyEvent& click);

    Session& session_;
    std::unique_ptr<TerminalDevice> terminal_;
    Clock clock_;
    SignalGuard signals_;
    std::unique_ptr<ScopedDiagnosticsCapture> diagnostics_;
    bool screenGone_ = false;  // the terminal was given back for good
    bool interrupted_ = false;
    HWND closed_ = nullptr;  // the dialog that was closed because the run is ending

    std::vector<HWND> shown_;  // the program's dialogs in the order they came to the top
    std::map<HWND, PlacedDialog> placed_;  // where each stood at the last paint
    std::deque<Input> queued_;             // inputs of one click still to give
    HWND queuedFor_ = nullptr;
    bool loading_ = false;  // the loading line stands until a window is up
    EditScrollState scroll_;
    Canvas canvas_;
    bool pending_ = false;   // a repaint was skipped
    unsigned requests_ = 0;  // repaints asked for, counted while one is pending
    bool tooSmall_ = false;  // the last paint found the terminal too small
    std::chrono::steady_clock::time_point lastPaint_{};
    std::chrono::steady_clock::time_point lastLook_{};  // at the keys typed during the work
    std::deque<KeyEvent> typedAhead_;                   // taken then, not yet given
};

}  // namespace fsx::framework::tty
