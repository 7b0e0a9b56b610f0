// A terminal for the front end's tests: keys from a list, the screen kept as a canvas.
#pragma once

#include <deque>
#include <functional>

#include "framework/tty/TerminalDevice.h"

namespace fsx::tty_testing {

using framework::tty::Canvas;
using framework::tty::CursorPos;
using framework::tty::KeyEvent;

class FakeTerminal final : public framework::tty::TerminalDevice {
  public:
    int rows = 30, cols = 100;
    std::deque<KeyEvent> keys;     // when they run out, the terminal hangs up
    bool keysPending = false;      // InputPending answers whether keys are left
    std::function<void()> onRead;  // called at every read, before a key is taken
    int starts = 0, stops = 0, shows = 0, beeps = 0, reads = 0;
    Canvas screen;  // what the last Show showed
    std::optional<CursorPos> cursor;

    bool Start() override {
        ++starts;
        active_ = true;
        return true;
    }
    void Stop() override {
        if (active_) ++stops;
        active_ = false;
    }
    bool Active() const override { return active_; }
    int Rows() const override { return rows; }
    int Cols() const override { return cols; }
    void Show(const Canvas& canvas, const std::optional<CursorPos>& at) override {
        ++shows;
        screen = canvas;
        cursor = at;
    }
    void Beep() override { ++beeps; }
    bool InputPending() override { return keysPending && !keys.empty(); }
    KeyEvent Read(int) override {
        ++reads;
        if (onRead) onRead();
        KeyEvent e;
        if (keys.empty()) {
            e.kind = KeyEvent::Kind::HangUp;
            return e;
        }
        e = keys.front();
        keys.pop_front();
        return e;
    }

    // Rows of the screen that contain text.
    int RowOf(const std::string& text) const {
        for (int r = 0; r < screen.Rows(); ++r)
            if (screen.RowText(r).find(text) != std::string::npos) return r;
        return -1;
    }
    // The column (in cells) where text starts on its row, or -1.
    int ColOf(const std::string& text) const;

  private:
    bool active_ = false;
};

inline int FakeTerminal::ColOf(const std::string& text) const {
    int r = RowOf(text);
    if (r < 0) return -1;
    std::string row = screen.RowText(r);
    return framework::tty::Utf8Width(row.substr(0, row.find(text)));
}

inline KeyEvent Key(int vk, bool shift = false, bool ctrl = false, bool alt = false) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::Key;
    e.key = framework::KeyStroke{vk, shift, ctrl, alt};
    return e;
}

inline KeyEvent Typed(const std::string& utf8) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::Text;
    e.text = utf8;
    return e;
}

inline KeyEvent CtrlC() { return Key('C', false, true); }

}  // namespace fsx::tty_testing
