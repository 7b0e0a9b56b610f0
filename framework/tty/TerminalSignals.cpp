/*
 * Puts the terminal back from inside signal handlers, whether the signal ends the program or
 * reports a crash. SignalGuard keeps the handlers installed, while ArmTerminalRestore copies the
 * modes and reset bytes into fixed globals, so a handler needs no allocation. g_armed decides
 * whether those copies are used, and Restore lowers it before writing, so a later signal does not
 * repeat the work.
 */
#include "framework/tty/TerminalSignals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fsx::framework::tty {

volatile sig_atomic_t detail::pendingEndSignal = 0;

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kResetCapacity = 512;

volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_restored = 0;
int g_fd = -1;
termios g_modes;
char g_reset[kResetCapacity];
std::size_t g_resetLength = 0;
struct sigaction g_previous[NSIG];

void Restore() {
    if (!g_armed) return;
    g_armed = 0;
    std::size_t done = 0;
    while (done < g_resetLength) {
        ssize_t n = ::write(g_fd, g_reset + done, g_resetLength - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::tcsetattr(g_fd, TCSANOW, &g_modes);
    g_restored = 1;
}

void OnEndSignal(int signal) {
    int saved = errno;
    // The first signal stays noted: SIGTERM followed by SIGINT still reads as SIGTERM.
    if (detail::pendingEndSignal == 0) detail::pendingEndSignal = signal;
    Restore();
    errno = saved;
}

// The signal is blocked while its own handler runs, so the raise stays pending until this returns
// and then meets the previous action put back here.
void OnCrash(int signal) {
    Restore();
    ::sigaction(signal, &g_previous[signal], nullptr);
    ::raise(signal);
}

void Install(int signal, void (*handler)(int)) {
    struct sigaction a;
    std::memset(&a, 0, sizeof a);
    a.sa_handler = handler;
    sigemptyset(&a.sa_mask);
    a.sa_flags = 0;  // no SA_RESTART: a wait for a key wakes up
    ::sigaction(signal, &a, &g_previous[signal]);
}

}  // namespace

SignalGuard::SignalGuard() {
    for (int s : kEndSignals) Install(s, OnEndSignal);
    for (int s : kCrashSignals) Install(s, OnCrash);
}

SignalGuard::~SignalGuard() {
    for (int s : kEndSignals) ::sigaction(s, &g_previous[s], nullptr);
    for (int s : kCrashSignals) ::sigaction(s, &g_previous[s], nullptr);
}

std::string SignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "signal " + std::to_string(signal);
    }
}

void ArmTerminalRestore(int fd, const termios& modes, const std::string& reset) {
    // Lowered while the fields change, so a handler running in between returns from Restore
    // without using them.
    g_armed = 0;
    g_fd = fd;
    g_modes = modes;
    // All or nothing: 511 bytes are kept, 512 become length 0, and then only the modes are
    // restored.
    g_resetLength = reset.size() < kResetCapacity ? reset.size() : 0;
    std::memcpy(g_reset, reset.data(), g_resetLength);
    g_armed = 1;
}

void DisarmTerminalRestore() { g_armed = 0; }

bool TerminalRestoredBySignal() { return g_restored != 0; }

void ClearPendingSignalForTesting() {
    detail::pendingEndSignal = 0;
    g_restored = 0;
}

}  // namespace fsx::framework::tty
