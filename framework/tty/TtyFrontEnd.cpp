#include "framework/tty/TtyFrontEnd.h"

#include <time.h>

#include <algorithm>

#include "framework/KeyState.h"
#include "framework/ProgramMain.h"
#include "framework/Session.h"
#include "framework/WindowModel.h"
#include "framework/WindowStyles.h"
#include "framework/cp932/Cp932.h"
#include "framework/tty/Terminal.h"
#include "framework/tty/TextWidth.h"

namespace fsx::framework::tty {

namespace {

constexpr int kReadTimeoutMs = 200;

// The time for the repaint rate: the coarse clock (a few milliseconds fine) is plenty for an
// interval of 33 ms and costs little, since the program asks for a repaint very often.
std::chrono::steady_clock::time_point CoarseNow() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(t.tv_sec) +
                                                 std::chrono::nanoseconds(t.tv_nsec));
}

std::string SizeText(int rows, int cols) {
    return std::to_string(cols) + "x" + std::to_string(rows);
}

// chars in lines of at most width cells (at least one character a line), broken after the last
// blank of a line where it has one.
std::vector<std::vector<TextChar>> Wrapped(const std::vector<TextChar>& chars, int width) {
    std::vector<std::vector<TextChar>> lines(1);
    int used = 0;           // the cells of the last line
    std::size_t blank = 0;  // one past the last blank of the last line, or 0
    for (const TextChar& c : chars) {
        std::vector<TextChar>& line = lines.back();
        if (used + c.width > width && !line.empty()) {
            std::vector<TextChar> rest;
            if (blank > 0 && blank < line.size())
                rest.assign(line.begin() + static_cast<std::ptrdiff_t>(blank), line.end());
            if (blank > 0) line.resize(blank - 1);  // the blank where it breaks goes
            lines.push_back(std::move(rest));
            used = WidthOf(lines.back());
            blank = 0;
        }
        if (lines.back().empty() && c.utf8 == " ") continue;
        lines.back().push_back(c);
        used += c.width;
        if (c.utf8 == " ") blank = lines.back().size();
    }
    return lines;
}

void PaintTooSmall(Canvas& canvas, int needRows, int needCols) {
    canvas.Fill(canvas.Area(), Style::Screen);
    std::string need = SizeText(needRows, needCols), have = SizeText(canvas.Rows(), canvas.Cols());
    const std::string texts[] = {
        "端末が小さすぎます（" + need + " 以上が必要、今は " + have + "）。",
        "The terminal is too small: the window needs " + need + ", the terminal has " + have + ".",
        "端末を大きくしてください。 Please enlarge the terminal.",
    };
    // Each text wrapped to the terminal's width, so that all of it can be read.
    std::vector<std::vector<TextChar>> lines;
    for (const std::string& text : texts)
        for (auto& line : Wrapped(CharsOfUtf8(text), std::max(canvas.Cols(), 2)))
            lines.push_back(std::move(line));
    int row = std::max(0, (canvas.Rows() - static_cast<int>(lines.size())) / 2);
    for (const auto& line : lines) {
        int col = std::max(0, (canvas.Cols() - WidthOf(line)) / 2);
        canvas.Put(row++, col, line, Style::Error, canvas.Cols());
    }
}

// The line that stands until the first window is up.
void PaintLoading(Canvas& canvas) {
    canvas.Fill(canvas.Area(), Style::Screen);
    std::vector<TextChar> line = CharsOfUtf8("会社データを読み込んでいます…");
    int col = std::max(0, (canvas.Cols() - WidthOf(line)) / 2);
    canvas.Put(canvas.Rows() / 2, col, line, Style::Hint, canvas.Cols());
}

// The hint line: the bottom row, dim; on a narrow screen the keys that do not fit whole are
// left out from the end (its keys are parted by two blanks).
void PaintHint(Canvas& canvas, const std::string& hint) {
    int row = canvas.Rows() - 1;
    canvas.Fill(CellRect{row, 0, 1, canvas.Cols()}, Style::Screen);
    std::string_view shown = hint;
    while (Utf8Width(shown) > canvas.Cols() - 1) {
        std::size_t cut = shown.rfind("  ");
        if (cut == std::string_view::npos) break;
        shown = shown.substr(0, cut);
    }
    canvas.PutUtf8(row, 1, shown, Style::Hint, canvas.Cols());
}

}  // namespace

void RegisterTtyFrontEnd() {
    RegisterFrontEnd("tty",
                     [](const ProgramOptions& options, Session& session,
                        std::string& error) -> std::unique_ptr<FrontEnd> {
                         if (!EnsureUtf8Locale()) {
                             error = "no UTF-8 locale is available";
                             return nullptr;
                         }
                         std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Open(error);
                         if (!terminal) return nullptr;
                         terminal->SetMouse(!options.noMouse);
                         auto frontEnd =
                             std::make_unique<TtyFrontEnd>(session, std::move(terminal));
                         session.AddObserver(frontEnd.get());
                         // The terminal is taken at once: keys typed while the company data
                         // loads wait for the dialog instead of being echoed.
                         frontEnd->ShowLoading();
                         return frontEnd;
                     });
}

TtyFrontEnd::TtyFrontEnd(Session& session, std::unique_ptr<TerminalDevice> terminal, Clock clock)
    : session_(session), terminal_(std::move(terminal)), clock_(std::move(clock)) {}

TtyFrontEnd::~TtyFrontEnd() {
    session_.RemoveObserver(this);
    EndScreen();
}

// ---- the screen ----

bool TtyFrontEnd::EnsureScreen() {
    if (screenGone_) return false;
    if (terminal_->Active()) return true;
    if (!terminal_->Start()) {
        screenGone_ = true;
        if (!interrupted_) {
            interrupted_ = true;
            session_.Interrupt("a terminal that cannot be used");
        }
        return false;
    }
    diagnostics_ = std::make_unique<ScopedDiagnosticsCapture>();
    return true;
}

void TtyFrontEnd::EndScreen() {
    screenGone_ = true;
    terminal_->Stop();
    if (!diagnostics_) return;
    std::vector<std::string> lines = diagnostics_->Lines();
    diagnostics_.reset();
    for (const std::string& line : lines) Diagnose(line);
}

bool TtyFrontEnd::Interrupted() {
    if (interrupted_) return true;
    int signal = PendingEndSignal();
    if (signal == 0) return false;
    interrupted_ = true;
    EndScreen();
    session_.Interrupt(SignalName(signal));
    return true;
}

void TtyFrontEnd::ShowLoading() {
    loading_ = true;
    Paint(Overlay{});
}

void TtyFrontEnd::LookForInterruption() {
    if (Interrupted() || screenGone_ || !terminal_->Active()) return;
    auto now = Now();
    if (now - lastLook_ < kRepaintInterval) return;
    lastLook_ = now;
    while (terminal_->InputPending()) {
        KeyEvent e = terminal_->Read(0);
        if (e.kind == KeyEvent::Kind::None) return;
        if (e.IsCtrlC() || e.kind == KeyEvent::Kind::HangUp) {
            interrupted_ = true;
            EndScreen();
            session_.Interrupt(e.IsCtrlC() ? "Ctrl+C" : "the terminal hanging up");
            return;
        }
        typedAhead_.push_back(e);
    }
}

void TtyFrontEnd::Paint(const Overlay& overlay, const DialogWindow* ending) {
    if (Interrupted() || !EnsureScreen()) return;
    int rows = terminal_->Rows(), cols = terminal_->Cols();
    if (canvas_.Rows() != rows || canvas_.Cols() != cols) canvas_.Resize(rows, cols);
    CellRect screen = canvas_.Area();
    WindowSystem& windows = session_.Windows();

    std::vector<const DialogWindow*> shown;
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                                [&](HWND h) { return windows.FindDialog(h) == nullptr; }),
                 shown_.end());
    for (HWND h : shown_) {
        const DialogWindow* d = windows.FindDialog(h);
        if (d->Visible() || d == ending) shown.push_back(d);
    }
    bool overlaid = overlay.box != nullptr || overlay.save != nullptr;
    const DialogWindow* active = overlaid || shown.empty() ? nullptr : shown.back();
    if (shown.empty() && !overlaid && loading_) {
        PaintLoading(canvas_);
        terminal_->Show(canvas_, std::nullopt);
        lastPaint_ = Now();
        pending_ = false;
        return;
    }
    loading_ = false;

    // The keys that work in what waits, on the bottom row, while the windows fit above it.
    std::string hint = overlay.save != nullptr  ? overlay.save->Hint()
                       : overlay.box != nullptr ? overlay.box->Hint()
                       : active != nullptr      ? DialogHint(*active)
                                                : std::string();
    std::optional<CellRect> boxFrame, saveFrame;
    int wantRows = 0, wantCols = 0;
    bool fits = true;
    // Lays the windows out in area; false when one of them does not fit there.
    auto place = [&](const CellRect& area) {
        wantRows = wantCols = 0;
        fits = true;
        auto need = [&](int r, int c) {
            wantRows = std::max(wantRows, r);
            wantCols = std::max(wantCols, c);
            fits = fits && r <= area.rows && c <= area.cols;
        };
        placed_.clear();
        for (const DialogWindow* d : shown) {
            PlacedDialog p = PlaceDialog(*d, area);
            need(p.frame.rows, p.neededCols);
            placed_[d->Handle()] = std::move(p);
        }
        boxFrame.reset();
        saveFrame.reset();
        if (overlay.box != nullptr) {
            HWND owner = overlay.boxOwner;
            if (const Control* c = windows.FindControl(owner)) owner = c->Dialog().Handle();
            std::optional<CellRect> over;
            if (auto it = placed_.find(owner); it != placed_.end()) over = it->second.frame;
            boxFrame = overlay.box->Place(over, area);
            if (!boxFrame) {
                need(overlay.box->Rows(), overlay.box->Cols());
                fits = false;
            }
        }
        if (overlay.save != nullptr) {
            saveFrame = overlay.save->Place(area);
            if (!saveFrame) {
                need(14, 44);
                fits = false;
            }
        }
        return fits;
    };
    bool withHint = !hint.empty() && rows > 1 && place(CellRect{0, 0, rows - 1, cols});
    if (!withHint) place(screen);

    std::optional<CursorPos> cursor;
    tooSmall_ = !fits;
    if (tooSmall_) {
        PaintTooSmall(canvas_, wantRows, wantCols);
    } else {
        // Each window paints all of its cells; only what is around them is blanked here.
        std::vector<CellRect> kept;
        for (const DialogWindow* d : shown) kept.push_back(placed_[d->Handle()].frame);
        canvas_.FillAround(kept, Style::Screen);
        for (const DialogWindow* d : shown) {
            std::optional<CursorPos> at =
                PaintDialog(canvas_, *d, placed_[d->Handle()], d == active, scroll_);
            if (d == active) cursor = at;
        }
        if (boxFrame) cursor = overlay.box->Paint(canvas_, *boxFrame);
        if (saveFrame) cursor = overlay.save->Paint(canvas_, *saveFrame);
        if (withHint) PaintHint(canvas_, hint);
    }
    terminal_->Show(canvas_, cursor);
    lastPaint_ = Now();
    pending_ = false;
}

std::chrono::steady_clock::time_point TtyFrontEnd::Now() const {
    return clock_ ? clock_() : CoarseNow();
}

void TtyFrontEnd::PaintSoon() {
    if (screenGone_) return;
    // The program asks very often (each step of a progress bar): while a repaint waits, the
    // clock and the signals are looked at on every eighth request only.
    if (pending_ && (++requests_ & 7u) != 0) return;
    if (Interrupted()) return;
    auto now = Now();
    if (now - lastPaint_ >= kRepaintInterval)
        Paint(Overlay{});
    else
        pending_ = true;
}

KeyEvent TtyFrontEnd::NextKey(const Overlay& overlay) {
    // Keys typed ahead are taken before the screen catches up with them.
    if (typedAhead_.empty() && !terminal_->InputPending()) Paint(overlay);
    for (;;) {
        if (Interrupted() || screenGone_) return KeyEvent{};
        KeyEvent e;
        if (!typedAhead_.empty()) {
            e = typedAhead_.front();
            typedAhead_.pop_front();
        } else {
            e = terminal_->Read(kReadTimeoutMs);
        }
        switch (e.kind) {
            case KeyEvent::Kind::None:
                continue;
            case KeyEvent::Kind::Resize:
                Paint(overlay);
                continue;
            case KeyEvent::Kind::HangUp:
                interrupted_ = true;
                EndScreen();
                session_.Interrupt("the terminal hanging up");
                return KeyEvent{};
            default:
                break;
        }
        // While the window does not fit, only Ctrl+C is taken: nobody can see what else does.
        if (tooSmall_ && !e.IsCtrlC()) {
            if (e.kind != KeyEvent::Kind::Click) terminal_->Beep();
            continue;
        }
        return e;
    }
}

// ---- waiting ----

std::optional<Input> TtyFrontEnd::ClickInput(const DialogWindow& waiting, const KeyEvent& e) {
    auto placed = placed_.find(waiting.Handle());
    if (placed == placed_.end()) return std::nullopt;
    DialogHit hit = HitTest(waiting, placed->second, e.row, e.col, scroll_);
    Input input;
    switch (hit.kind) {
        case DialogHit::Kind::None:
            return std::nullopt;
        case DialogHit::Kind::CloseBox:
            input.kind = Input::Kind::Close;
            return input;
        case DialogHit::Kind::Button:
            if (hit.control->Id() == kNoControlId) return std::nullopt;
            input.kind = Input::Kind::Click;
            input.control = hit.control->Id();
            return input;
        case DialogHit::Kind::Edit: {
            if (hit.control->Id() == kNoControlId) return std::nullopt;
            // The click gives the focus with the caret at the end; the arrows take the caret
            // back to where the click was, as a person's keys would.
            input.kind = Input::Kind::Focus;
            input.control = hit.control->Id();
            std::size_t back = CharsOfCp932(hit.control->Text().substr(hit.caret)).size();
            Input left;
            left.kind = Input::Kind::Key;
            left.key.key = VK_LEFT;
            queued_.assign(back, left);
            queuedFor_ = waiting.Handle();
            return input;
        }
    }
    return std::nullopt;
}

Input TtyFrontEnd::NextInput(const DialogWindow& waiting) {
    Input input;
    if (!queued_.empty() && queuedFor_ == waiting.Handle() && !Interrupted()) {
        input = queued_.front();
        queued_.pop_front();
        return input;
    }
    queued_.clear();
    for (;;) {
        KeyEvent e = Interrupted() ? KeyEvent{} : NextKey(Overlay{});
        if (e.kind == KeyEvent::Kind::None) {
            // Nobody is at the keyboard any more: the close box first, then the dialog goes.
            input.kind = closed_ == waiting.Handle() ? Input::Kind::Abandon : Input::Kind::Close;
            closed_ = waiting.Handle();
            return input;
        }
        if (e.kind == KeyEvent::Kind::Click) {
            if (std::optional<Input> click = ClickInput(waiting, e)) return *click;
            continue;
        }
        e = AsDialogKey(e);
        if (e.IsCtrlC()) {
            input.kind = Input::Kind::Close;
            return input;
        }
        if (e.kind == KeyEvent::Kind::Key) {
            input.kind = Input::Kind::Key;
            input.key = e.key;
            return input;
        }
        if (e.kind == KeyEvent::Kind::Text && !e.key.alt) {
            try {
                input.text = cp932::FromUtf8(e.text);
            } catch (const cp932::ConversionError&) {
                terminal_->Beep();  // a character the program's code page does not have
                continue;
            }
            input.kind = Input::Kind::Type;
            return input;
        }
    }
}

void TtyFrontEnd::InputRejected(const DialogWindow&, const std::string&) { terminal_->Beep(); }

int TtyFrontEnd::AnswerMessageBox(const MessageBoxRequest& request) {
    if (Interrupted()) return FallbackAnswer(request.type);
    MessageBoxView view(request);
    Overlay overlay;
    overlay.box = &view;
    overlay.boxOwner = request.owner;
    for (;;) {
        KeyEvent e = NextKey(overlay);
        if (e.kind == KeyEvent::Kind::None) return FallbackAnswer(request.type);
        if (std::optional<int> answer = view.Press(AsDialogKey(e))) return *answer;
        KeyEvent k = AsDialogKey(e);
        if (k.IsCtrlC() || k.Is(VK_ESCAPE)) terminal_->Beep();
    }
}

std::optional<std::string> TtyFrontEnd::AnswerFileDialog(const FileDialogRequest& request) {
    if (Interrupted()) return std::nullopt;
    SaveDialogView view(request);
    Overlay overlay;
    overlay.save = &view;
    for (;;) {
        KeyEvent e = NextKey(overlay);
        if (e.kind == KeyEvent::Kind::None) return std::nullopt;
        SaveDialogView::Outcome outcome = view.Press(e);
        if (outcome.done) return outcome.path;
    }
}

// ---- what happens in the windows ----

void TtyFrontEnd::DialogShown(const DialogWindow& dialog) {
    shown_.erase(std::remove(shown_.begin(), shown_.end(), dialog.Handle()), shown_.end());
    shown_.push_back(dialog.Handle());
    // It appears when the program paints it (UpdateWindow) or waits for the person; its frames
    // are counted from now, so a window that is gone within one frame is shown once, at its end.
    pending_ = true;
    lastPaint_ = Now();
}

void TtyFrontEnd::DialogEnded(const DialogWindow& dialog, int) {
    // The last state of a window whose repaint was put off is shown before it goes.
    if (pending_ && !screenGone_) Paint(Overlay{}, &dialog);
    shown_.erase(std::remove(shown_.begin(), shown_.end(), dialog.Handle()), shown_.end());
    for (const auto& c : dialog.Controls()) scroll_.erase(c->Handle());
}

void TtyFrontEnd::CaptionChanged(const DialogWindow&) { PaintSoon(); }

void TtyFrontEnd::EnableChanged(WindowRef window, const Control*, bool) {
    if (window.kind == WindowRef::Kind::Program) PaintSoon();
}

void TtyFrontEnd::Repainted(const DialogWindow&) { PaintSoon(); }

}  // namespace fsx::framework::tty
