// ncurses' headers define many macros; they stay in this file.
#define NCURSES_WIDECHAR 1
#include "framework/tty/Terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "framework/tty/TerminalSignals.h"
#include "framework/tty/TextWidth.h"

namespace fsx::framework::tty {

namespace {

constexpr int kEscDelayMs = 25;
// Two presses on one cell within this time are a double click.
constexpr std::chrono::milliseconds kDoubleClick{500};

CursesTerminal* g_active = nullptr;  // the terminal that exit() has to give back

void StopAtExit() {
    if (g_active != nullptr) g_active->Stop();
}

std::string Capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return s;
}

// A terminfo string as the terminal is to get it: its padding ("$<5>") carried out by tputs
// (which leaves it out or sends the pad characters), as ncurses would send it.
std::string* g_collected = nullptr;
int Collect(int c) {
    g_collected->push_back(static_cast<char>(c));
    return c;
}
std::string Sendable(const char* s) {
    std::string out;
    if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return out;
    g_collected = &out;
    tputs(s, 1, Collect);
    g_collected = nullptr;
    return out;
}
// A capability's string, ready to send (empty when the terminal has none).
std::string Sequence(const char* name) { return Sendable(Capability(name).c_str()); }

// How the windows' styles look: colours where the terminal has them, else attributes.
struct Look {
    short fg = -1, bg = -1;  // -1: the terminal's own
    bool bold = false, dim = false, reverse = false, underline = false;
};

Look LookOf(Style style, bool colours) {
    Look l;
    auto colour = [&](short fg, short bg) {
        l.fg = fg;
        l.bg = bg;
    };
    if (colours) {
        switch (style) {
            case Style::Screen:
                break;
            case Style::Face:
            case Style::Frame:
            case Style::BarEmpty:
                colour(COLOR_BLACK, COLOR_WHITE);
                break;
            case Style::Title:
                colour(COLOR_WHITE, COLOR_BLUE);
                l.bold = true;
                break;
            case Style::Disabled:
                colour(COLOR_BLACK, COLOR_WHITE);
                l.dim = true;
                break;
            case Style::Field:
            case Style::Button:
                colour(COLOR_BLACK, COLOR_CYAN);
                break;
            case Style::FieldFocus:
            case Style::ButtonFocus:
                colour(COLOR_WHITE, COLOR_BLUE);
                l.bold = true;
                break;
            case Style::Selection:
                colour(COLOR_BLACK, COLOR_YELLOW);
                break;
            case Style::BarFill:
                colour(COLOR_BLUE, COLOR_WHITE);
                break;
            case Style::Icon:
            case Style::Error:
                colour(COLOR_RED, COLOR_WHITE);
                l.bold = true;
                break;
            case Style::InfoIcon:
                colour(COLOR_BLUE, COLOR_WHITE);
                l.bold = true;
                break;
            case Style::Hint:
                l.dim = true;  // in the terminal's own colours
                break;
        }
        return l;
    }
    switch (style) {
        case Style::Title:
        case Style::ButtonFocus:
            l.reverse = l.bold = true;
            break;
        case Style::Disabled:
            l.dim = true;
            break;
        case Style::Field:
            l.underline = true;
            break;
        case Style::FieldFocus:
            l.underline = l.bold = true;
            break;
        case Style::Selection:
        case Style::Button:
            l.reverse = true;
            break;
        case Style::Icon:
        case Style::InfoIcon:
        case Style::Error:
            l.bold = true;
            break;
        case Style::Hint:
            l.dim = true;
            break;
        default:
            break;
    }
    return l;
}

// The sequences of the terminal's terminfo entry that showing a canvas needs (after setupterm).
TerminalSequences LookUpSequences() {
    TerminalSequences s;
    std::string setaf = Capability("setaf"), setab = Capability("setab");
    bool colours = has_colors() && tigetnum(const_cast<char*>("colors")) >= 8 && !setaf.empty() &&
                   !setab.empty();
    // The bars' full block, where the locale's character set can show it.
    bool block = CharWidth(U'\u2588') == 1;
    if (!block) s.block = " ";
    s.reset = Sequence("sgr0");
    if (colours) s.reset += Sequence("op");
    const std::string bold = Sequence("bold"), dim = Sequence("dim"), rev = Sequence("rev"),
                      smul = Sequence("smul");
    for (int style = 0; style < kStyleCount; ++style) {
        for (int underline = 0; underline < 2; ++underline) {
            Look l = LookOf(static_cast<Style>(style), colours);
            if (!block && static_cast<Style>(style) == Style::BarFill) l.reverse = true;
            std::string& seq = s.styles[static_cast<std::size_t>(style * 2 + underline)];
            seq = s.reset;
            if (l.bold) seq += bold;
            if (l.dim) seq += dim;
            if (l.reverse) seq += rev;
            if (l.underline || underline == 1) seq += smul;
            if (l.fg >= 0) seq += Sendable(tiparm(setaf.c_str(), static_cast<int>(l.fg)));
            if (l.bg >= 0) seq += Sendable(tiparm(setab.c_str(), static_cast<int>(l.bg)));
        }
    }
    std::string cup = Capability("cup");
    if (cup != "\x1b[%i%p1%d;%p2%dH")
        s.moveTo = [cup](int row, int col, std::string& out) {
            out += Sendable(tiparm(cup.c_str(), row, col));
        };
    s.lastCellScrolls =
        tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
    return s;
}

// Writes all of text to fd, across interruptions.
void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that is gone: the next read finds the hang-up
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::Open(std::string& error, const char* device) {
    int fd = ::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("there is no terminal (") + device + ": " + std::strerror(errno) + ")";
        return nullptr;
    }
    int status = 0;
    if (setupterm(nullptr, fd, &status) != OK) {
        const char* term = std::getenv("TERM");
        error =
            std::string("the terminal type \"") + (term != nullptr ? term : "") + "\" is not known";
        ::close(fd);
        return nullptr;
    }
    bool addressable = !Capability("cup").empty();
    del_curterm(cur_term);
    if (!addressable) {
        error = "the terminal cannot place the cursor";
        ::close(fd);
        return nullptr;
    }
    std::FILE* in = ::fdopen(fd, "r");
    int outFd = ::dup(fd);
    std::FILE* out = outFd >= 0 ? ::fdopen(outFd, "w") : nullptr;
    if (in == nullptr || out == nullptr) {
        error = "the terminal cannot be opened";
        if (in != nullptr)
            std::fclose(in);
        else
            ::close(fd);
        if (out != nullptr)
            std::fclose(out);
        else if (outFd >= 0)
            ::close(outFd);
        return nullptr;
    }
    // A terminal's stream is line-buffered: a screen would go out a line at a time, each line
    // a write of its own. ncurses flushes when a screen is complete.
    std::setvbuf(out, nullptr, _IOFBF, 1 << 16);
    return std::unique_ptr<CursesTerminal>(new CursesTerminal(fd, in, out));
}

CursesTerminal::CursesTerminal(int fd, std::FILE* in, std::FILE* out)
    : fd_(fd), in_(in), out_(out) {}

CursesTerminal::~CursesTerminal() {
    Stop();
    if (screen_ != nullptr && !TerminalRestoredBySignal()) delscreen(static_cast<SCREEN*>(screen_));
    std::fclose(in_);
    std::fclose(out_);
}

bool CursesTerminal::Start() {
    if (started_) return active_;
    started_ = true;
    if (TerminalRestoredBySignal()) return false;
    termios shell;
    bool haveModes = ::tcgetattr(fd_, &shell) == 0;
    SCREEN* screen = newterm(nullptr, out_, in_);
    if (screen == nullptr) return false;
    screen_ = screen;
    set_term(screen);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(kEscDelayMs);
    writer_.emplace(LookUpSequences());
    // The screen is written by Show alone (its first paint writes every cell); ncurses, whose
    // window stays untouched, then has nothing to refresh before it reads a key.
    untouchwin(stdscr);
    // The presses of the left button; each press is reported at once (no click timing), the
    // releases are dropped. A press and its release read at once come as one click.
    bool mouse = mouse_ && mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED |
                                         BUTTON1_DOUBLE_CLICKED,
                                     nullptr) != 0;
    if (mouse) mouseinterval(0);
    // What a signal writes to give the terminal back, without help from ncurses.
    std::string reset = Sequence("sgr0") + Sequence("cnorm") + Sequence("rmkx") + Sequence("rmcup");
    if (mouse && has_mouse()) reset += "\x1b[?1006l\x1b[?1000l";
    if (haveModes) ArmTerminalRestore(fd_, shell, reset);
    static bool registered = false;
    if (!registered) {
        std::atexit(StopAtExit);
        registered = true;
    }
    g_active = this;
    active_ = true;
    return true;
}

void CursesTerminal::Stop() {
    if (!active_) return;
    active_ = false;
    if (g_active == this) g_active = nullptr;
    if (TerminalRestoredBySignal())
        return;  // the handler gave it back; ncurses would only repeat it
    DisarmTerminalRestore();
    curs_set(1);
    endwin();
}

int CursesTerminal::Rows() const { return active_ ? getmaxy(stdscr) : 0; }
int CursesTerminal::Cols() const { return active_ ? getmaxx(stdscr) : 0; }

void CursesTerminal::Show(const Canvas& canvas, const std::optional<CursorPos>& cursor) {
    if (!active_ || TerminalRestoredBySignal() || !writer_) return;
    int rows = getmaxy(stdscr), cols = getmaxx(stdscr);
    // A canvas of another size than the screen's is of a moment before a resize; the resize
    // brings the next paint.
    if (canvas.Rows() != rows || canvas.Cols() != cols) return;
    // After a change of size everything is written, else only the cells that changed. A
    // resize leaves ncurses wanting to clear the screen: it does so now, before our cells.
    bool all = shown_.Rows() != rows || shown_.Cols() != cols;
    if (all && shown_.Rows() != 0) {
        wnoutrefresh(stdscr);
        doupdate();
    }
    bool show = cursor.has_value() && cursor->row >= 0 && cursor->row < rows && cursor->col >= 0 &&
                cursor->col < cols;
    // The cursor goes before the cells are written and comes back after them (ncurses sends
    // its part at once).
    if (!show && cursorShown_) {
        curs_set(0);
        cursorShown_ = false;
    }
    frame_.clear();
    writer_->Frame(shown_, canvas, all, frame_);  // shown_ becomes canvas
    if (show) writer_->MoveTo(cursor->row, cursor->col, frame_);
    WriteAll(::fileno(out_), frame_);
    if (show && !cursorShown_) {
        curs_set(1);
        cursorShown_ = true;
    }
}

bool CursesTerminal::InputPending() {
    if (!active_ || TerminalRestoredBySignal()) return false;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void CursesTerminal::Beep() {
    if (active_ && !TerminalRestoredBySignal()) beep();
}

KeyEvent CursesTerminal::Read(int timeoutMs) {
    KeyEvent none;
    if (!active_ || TerminalRestoredBySignal()) return none;
    wtimeout(stdscr, 0);
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) {
        // Nothing buffered: wait for the terminal, a signal (a resize among them) or the time.
        pollfd p{fd_, POLLIN, 0};
        int n = ::poll(&p, 1, timeoutMs);
        if (n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) {
            KeyEvent gone;
            gone.kind = KeyEvent::Kind::HangUp;
            return gone;
        }
        kind = wget_wch(stdscr, &ch);
        if (kind == ERR) return none;
    }
    bool isKey = kind == KEY_CODE_YES;
    if (isKey && ch == KEY_MOUSE) {
        MEVENT m{};
        if (getmouse(&m) != OK ||
            (m.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED)) == 0)
            return none;
        KeyEvent click;
        click.kind = KeyEvent::Kind::Click;
        click.row = m.y;
        click.col = m.x;
        auto now = std::chrono::steady_clock::now();
        if ((m.bstate & BUTTON1_DOUBLE_CLICKED) != 0 ||
            (m.y == lastRow_ && m.x == lastCol_ && now - lastPress_ <= kDoubleClick)) {
            click.clicks = 2;
            lastRow_ = lastCol_ = -1;  // a third press starts anew
        } else {
            lastRow_ = m.y;
            lastCol_ = m.x;
        }
        lastPress_ = now;
        return click;
    }
    if (!isKey && ch == 0x1B) {
        // ESC: a key that follows at once is that key with Alt.
        wint_t next = 0;
        int nextKind = wget_wch(stdscr, &next);
        if (nextKind != ERR) {
            if (nextKind != KEY_CODE_YES && next == 0x1B) return DecodeKey(0x1B, false, true);
            return DecodeKey(static_cast<std::uint32_t>(next), nextKind == KEY_CODE_YES, true);
        }
    }
    return DecodeKey(static_cast<std::uint32_t>(ch), isKey, false);
}

}  // namespace fsx::framework::tty
