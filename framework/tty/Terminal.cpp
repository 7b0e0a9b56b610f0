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
#include <cwchar>
#include <type_traits>

#include "framework/tty/TerminalSignals.h"

namespace fsx::framework::tty {

namespace {

constexpr int kEscDelayMs = 25;

CursesTerminal* g_active = nullptr;  // the terminal that exit() has to give back

void StopAtExit() {
    if (g_active != nullptr) g_active->Stop();
}

std::string Capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return s;
}

// The characters of a cell as ncurses takes them (a base character and its marks).
void WideOf(std::string_view utf8, wchar_t* out, std::size_t capacity) {
    // Most cells hold one ASCII character, which is itself in every locale we run in.
    if (utf8.size() == 1 && utf8[0] != '\0' && static_cast<unsigned char>(utf8[0]) < 0x80 &&
        capacity > 1) {
        out[0] = static_cast<wchar_t>(utf8[0]);
        out[1] = L'\0';
        return;
    }
    std::mbstate_t state{};
    const char* p = utf8.data();
    std::size_t left = utf8.size(), n = 0;
    while (left > 0 && n + 1 < capacity) {
        wchar_t w = 0;
        std::size_t used = std::mbrtowc(&w, p, left, &state);
        if (used == 0 || used > left) break;
        out[n++] = w;
        p += used;
        left -= used;
    }
    if (n == 0) out[n++] = L'?';
    out[n] = L'\0';
}

bool SameCell(const Cell& a, const Cell& b) { return a == b; }

// A cell has no padding, so equal cells are equal bytes and a row that did not change is found
// with one comparison (most rows do not change from one repaint to the next).
static_assert(std::has_unique_object_representations_v<Cell>);
bool SameRow(const Canvas& a, const Canvas& b, int row, int cols) {
    return std::memcmp(a.Row(row), b.Row(row), sizeof(Cell) * static_cast<std::size_t>(cols)) == 0;
}

enum Pair : short {
    kPairFace = 1,
    kPairTitle,
    kPairField,
    kPairFocus,
    kPairSelection,
    kPairButton,
    kPairBar,
    kPairAlert,
};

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
    SetUpColours();
    // What a signal writes to give the terminal back, without help from ncurses.
    std::string reset =
        Capability("sgr0") + Capability("cnorm") + Capability("rmkx") + Capability("rmcup");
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

void CursesTerminal::SetUpColours() {
    if (!has_colors() || start_color() != OK || COLOR_PAIRS < 9) return;
    use_default_colors();
    init_pair(kPairFace, COLOR_BLACK, COLOR_WHITE);
    init_pair(kPairTitle, COLOR_WHITE, COLOR_BLUE);
    init_pair(kPairField, COLOR_BLACK, COLOR_CYAN);
    init_pair(kPairFocus, COLOR_WHITE, COLOR_BLUE);
    init_pair(kPairSelection, COLOR_BLACK, COLOR_YELLOW);
    init_pair(kPairButton, COLOR_BLACK, COLOR_CYAN);
    init_pair(kPairBar, COLOR_BLUE, COLOR_WHITE);
    init_pair(kPairAlert, COLOR_RED, COLOR_WHITE);
    colours_ = true;
}

int CursesTerminal::AttributesOf(Style style, bool underline, short& pair) const {
    attr_t a = A_NORMAL;
    pair = 0;
    if (colours_) {
        switch (style) {
            case Style::Screen:
                break;
            case Style::Face:
            case Style::Frame:
            case Style::BarEmpty:
                pair = kPairFace;
                break;
            case Style::Title:
                pair = kPairTitle;
                a = A_BOLD;
                break;
            case Style::Disabled:
                pair = kPairFace;
                a = A_DIM;
                break;
            case Style::Field:
                pair = kPairField;
                break;
            case Style::FieldFocus:
                pair = kPairFocus;
                a = A_BOLD;
                break;
            case Style::Selection:
                pair = kPairSelection;
                break;
            case Style::Button:
                pair = kPairButton;
                break;
            case Style::ButtonFocus:
                pair = kPairFocus;
                a = A_BOLD;
                break;
            case Style::BarFill:
                pair = kPairBar;
                break;
            case Style::Icon:
            case Style::Error:
                pair = kPairAlert;
                a = A_BOLD;
                break;
        }
    } else {
        switch (style) {
            case Style::Title:
                a = A_REVERSE | A_BOLD;
                break;
            case Style::Disabled:
                a = A_DIM;
                break;
            case Style::Field:
                a = A_UNDERLINE;
                break;
            case Style::FieldFocus:
                a = A_UNDERLINE | A_BOLD;
                break;
            case Style::Selection:
                a = A_REVERSE;
                break;
            case Style::Button:
                a = A_REVERSE;
                break;
            case Style::ButtonFocus:
                a = A_REVERSE | A_BOLD;
                break;
            case Style::Icon:
            case Style::Error:
                a = A_BOLD;
                break;
            default:
                break;
        }
    }
    if (underline) a |= A_UNDERLINE;
    return static_cast<int>(a);
}

int CursesTerminal::Rows() const { return active_ ? getmaxy(stdscr) : 0; }
int CursesTerminal::Cols() const { return active_ ? getmaxx(stdscr) : 0; }

void CursesTerminal::Show(const Canvas& canvas, const std::optional<CursorPos>& cursor) {
    if (!active_ || TerminalRestoredBySignal()) return;
    int rows = std::min(canvas.Rows(), getmaxy(stdscr)),
        cols = std::min(canvas.Cols(), getmaxx(stdscr));
    // After a change of size everything is written, else only the cells that changed.
    bool all = shown_.Rows() != canvas.Rows() || shown_.Cols() != canvas.Cols();
    if (all) werase(stdscr);
    for (int r = 0; r < rows; ++r) {
        if (!all && SameRow(canvas, shown_, r, cols)) continue;
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = canvas.At(r, c);
            if (cell.width == 0) continue;  // the right half of a wide character
            // After the erase, a blank of the screen's own is there already.
            if (all && cell.style == Style::Screen && cell.line == LineKind::None &&
                !cell.underline && cell.text.View() == " ")
                continue;
            if (!all && SameCell(cell, shown_.At(r, c)) &&
                (cell.width == 1 || c + 1 >= cols ||
                 SameCell(canvas.At(r, c + 1), shown_.At(r, c + 1))))
                continue;
            short pair = 0;
            attr_t a = static_cast<attr_t>(AttributesOf(cell.style, cell.underline, pair));
            if (cell.line != LineKind::None) {
                const cchar_t* glyph = nullptr;
                switch (cell.line) {
                    case LineKind::Horizontal:
                        glyph = WACS_HLINE;
                        break;
                    case LineKind::Vertical:
                        glyph = WACS_VLINE;
                        break;
                    case LineKind::TopLeft:
                        glyph = WACS_ULCORNER;
                        break;
                    case LineKind::TopRight:
                        glyph = WACS_URCORNER;
                        break;
                    case LineKind::BottomLeft:
                        glyph = WACS_LLCORNER;
                        break;
                    case LineKind::BottomRight:
                        glyph = WACS_LRCORNER;
                        break;
                    case LineKind::Block:
                        glyph = WACS_BLOCK;
                        break;
                    case LineKind::None:
                        break;
                }
                cchar_t cc;
                wchar_t w[CCHARW_MAX + 1];
                attr_t unusedAttr;
                short unusedPair;
                getcchar(glyph, w, &unusedAttr, &unusedPair, nullptr);
                setcchar(&cc, w, a | (unusedAttr & A_ALTCHARSET), pair, nullptr);
                mvwadd_wch(stdscr, r, c, &cc);
                continue;
            }
            if (cell.width == 2 && c + 1 >= cols) {
                mvwaddch(stdscr, r, c, ' ');
                continue;
            }
            wchar_t w[CCHARW_MAX + 1];
            WideOf(cell.text.View(), w, CCHARW_MAX);
            cchar_t cc;
            setcchar(&cc, w, a, pair, nullptr);
            mvwadd_wch(stdscr, r, c, &cc);
        }
    }
    bool show = cursor.has_value() && cursor->row < rows && cursor->col < cols;
    if (show) wmove(stdscr, cursor->row, cursor->col);
    if (show != cursorShown_) {
        curs_set(show ? 1 : 0);
        cursorShown_ = show;
    }
    wnoutrefresh(stdscr);
    doupdate();
    shown_ = canvas;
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
