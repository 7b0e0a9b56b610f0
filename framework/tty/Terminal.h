// The terminal itself, through ncurses (wide-character build): start and stop, its size,
// showing a canvas, reading keys.
//
// The terminal is /dev/tty, so that standard output stays free (for a transcript, say). It is
// taken over only when there is something to show (Start), and given back as found (Stop, the
// destructor, exit, or a signal): its modes, the normal screen and a visible cursor. Keys are
// read raw, so that Ctrl+C is a key; ESC followed at once by a key is that key with Alt, a lone
// ESC is Esc. Where the terminal reports the mouse (and SetMouse did not turn it off), a press
// of the left button is a Click, a second press on the same cell soon after a double click.
// Styles become colours where the terminal has them, else attributes. ncurses
// takes the terminal's modes and reads and decodes the keys; the cells are sent by
// ScreenWriter, in the sequences of the terminal's terminfo entry.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "framework/tty/Canvas.h"
#include "framework/tty/DialogPainter.h"
#include "framework/tty/Keys.h"
#include "framework/tty/ScreenWriter.h"
#include "framework/tty/TerminalDevice.h"

namespace fsx::framework::tty {

class CursesTerminal final : public TerminalDevice {
  public:
    // The controlling terminal (or the terminal device given), checked (a known terminal type
    // that can address the cursor), not yet taken over; nothing, with the reason in error
    // (UTF-8), when there is none.
    static std::unique_ptr<CursesTerminal> Open(std::string& error,
                                                const char* device = "/dev/tty");
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    // Before Start: whether the mouse is asked for (it is by default).
    void SetMouse(bool on) { mouse_ = on; }
    bool Start() override;
    // After a signal restored the terminal, nothing more is written.
    void Stop() override;
    bool Active() const override { return active_; }
    int Rows() const override;
    int Cols() const override;
    void Show(const Canvas& canvas, const std::optional<CursorPos>& cursor) override;
    void Beep() override;
    KeyEvent Read(int timeoutMs) override;
    bool InputPending() override;

  private:
    CursesTerminal(int fd, std::FILE* in, std::FILE* out);

    int fd_;
    std::FILE* in_;
    std::FILE* out_;
    void* screen_ = nullptr;  // SCREEN*
    bool started_ = false;
    bool active_ = false;
    bool cursorShown_ = true;
    bool mouse_ = true;
    // The last press, for double clicks.
    int lastRow_ = -1, lastCol_ = -1;
    std::chrono::steady_clock::time_point lastPress_{};
    // What the screen shows, so that only the cells that change are written.
    Canvas shown_;
    std::optional<ScreenWriter> writer_;  // after Start
    std::string frame_;                   // what one Show sends (kept for its capacity)
};

}  // namespace fsx::framework::tty
