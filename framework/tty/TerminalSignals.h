// Signals while the terminal front end runs.
//
// A signal that ends the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT) is noted, and the terminal
// is restored at once from inside the handler (its saved modes and the terminal's own reset
// strings, written with async-signal-safe calls), so that the terminal is sane whatever the
// program does next; the front end sees the note at its next chance and lets the run end
// through its shutdown. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) restores the terminal
// too, then takes the action that was there before (the default, or a sanitizer's report).
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>

namespace fsx::framework::tty {

class SignalGuard {
  public:
    SignalGuard();   // installs the handlers
    ~SignalGuard();  // puts the previous ones back
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
};

namespace detail {
extern volatile sig_atomic_t pendingEndSignal;
}
// The first signal that asked the program to end, or 0 (asked very often: inline).
inline int PendingEndSignal() { return detail::pendingEndSignal; }
// "SIGTERM", "SIGHUP" ...
std::string SignalName(int signal);

// While armed, a signal restores the terminal on fd: writes reset and then sets modes.
void ArmTerminalRestore(int fd, const termios& modes, const std::string& reset);
void DisarmTerminalRestore();
// True once a handler has restored the terminal (the screen must not be drawn again).
bool TerminalRestoredBySignal();

// For tests: forgets a noted signal.
void ClearPendingSignalForTesting();

}  // namespace fsx::framework::tty
