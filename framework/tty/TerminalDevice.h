// What the terminal front end needs of a terminal: to take it and give it back, its size, to
// show a canvas with the cursor, to beep, and the next key. CursesTerminal (Terminal.h) is the
// real one; tests use one of their own.
#pragma once

#include <optional>

#include "framework/tty/Canvas.h"
#include "framework/tty/DialogPainter.h"
#include "framework/tty/Keys.h"

namespace fsx::framework::tty {

class TerminalDevice {
  public:
    virtual ~TerminalDevice() = default;
    // Takes the screen over (once); false when that fails.
    virtual bool Start() = 0;
    // Gives the terminal back as it was found.
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    // The screen in cells (after Start).
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual void Show(const Canvas& canvas, const std::optional<CursorPos>& cursor) = 0;
    virtual void Beep() = 0;
    // The next key, waiting at most timeoutMs; None when nothing came.
    virtual KeyEvent Read(int timeoutMs) = 0;
};

}  // namespace fsx::framework::tty
