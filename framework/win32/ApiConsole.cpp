// The console a GUI program was started from. The program writes UTF-8; a console shows the bytes
// it is given in its own code page (932 on a Japanese system), so the led streams write into a
// pipe, and a relay thread hands what arrives to the console as characters (WriteConsoleW), a
// character cut between two reads kept for the next.
#include "framework/win32/Api.h"

// clang-format off
#include <windows.h>
#include <io.h>
#include <fcntl.h>
// clang-format on

#include <cstdio>
#include <memory>
#include <vector>

namespace fsx::win32 {

namespace {

// A relay that did not get its last text onto the console by then (the console's owner holds
// its output, as with a selection being made) is left behind: the program ends all the same.
constexpr DWORD kRelayDrainMs = 5000;

struct ConsoleRelay {
    HANDLE console = INVALID_HANDLE_VALUE;  // CONOUT$
    HANDLE source = nullptr;                // the pipe's end the relay reads
    HANDLE thread = nullptr;
    int led[2] = {-1, -1};  // the descriptors of standard output and error, when led
};
ConsoleRelay* g_relay = nullptr;

// How many bytes of text form whole UTF-8 sequences: a lead byte at the end whose sequence has
// not fully arrived waits for the next read. Bytes that are not UTF-8 are passed on whole (the
// console shows U+FFFD for them).
std::size_t WholeSequences(const std::vector<char>& text) {
    const std::size_t n = text.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto byte = static_cast<unsigned char>(text[n - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

void WriteCharacters(HANDLE console, const char* text, std::size_t bytes) {
    if (bytes == 0) return;
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(bytes), nullptr, 0);
    if (count <= 0) return;
    std::vector<wchar_t> wide(static_cast<std::size_t>(count));
    ::MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(bytes), wide.data(), count);
    const wchar_t* at = wide.data();
    DWORD left = static_cast<DWORD>(count);
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteConsoleW(console, at, left, &written, nullptr) || written == 0) return;
        at += written;
        left -= written;
    }
}

DWORD WINAPI Relay(void* context) {
    auto* relay = static_cast<ConsoleRelay*>(context);
    std::vector<char> pending;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        // A write of no bytes reaches the reader as a read of none: only a failure (the writers
        // closed) ends the relay.
        if (!::ReadFile(relay->source, buffer, sizeof buffer, &got, nullptr)) break;
        pending.insert(pending.end(), buffer, buffer + got);
        const std::size_t whole = WholeSequences(pending);
        WriteCharacters(relay->console, pending.data(), whole);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole));
    }
    WriteCharacters(relay->console, pending.data(), pending.size());
    return 0;
}

// Ctrl+C and Ctrl+Break typed into a console the program only borrowed are meant for the
// console's own programs (a command prompt does not wait for a GUI program); the program's end
// stays with its windows, as before it was attached.
BOOL WINAPI KeepOnInterrupt(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// Leads stream, the runtime's standard output (1) or error (2), into the pipe's descriptor.
bool Lead(FILE* stream, int descriptor, int pipe) {
    std::fflush(stream);
    if (::_dup2(pipe, descriptor) != 0) return false;
    // A stream that had no handle may have been given no descriptor either (-2), and the runtime
    // under Wine reopens no such stream: it is pointed at its descriptor.
    if (::_fileno(stream) != descriptor) stream->_file = descriptor;
    std::clearerr(stream);
    return true;
}

}  // namespace

bool DescriptorWrites(int descriptor) {
    const intptr_t handle = ::_get_osfhandle(descriptor);
    // -2: the runtime's mark for a standard stream that has no handle.
    if (handle == -1 || handle == -2 || handle == 0) return false;
    ::SetLastError(NO_ERROR);
    const DWORD type = ::GetFileType(reinterpret_cast<HANDLE>(handle));
    return type != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
}

bool LeadToParentConsole(bool output, bool error) {
    if (g_relay != nullptr || (!output && !error)) return false;
    bool attached = false;
    if (::AttachConsole(ATTACH_PARENT_PROCESS))
        attached = true;
    else if (::GetLastError() != ERROR_ACCESS_DENIED)  // denied: the process has a console
        return false;
    auto relay = std::make_unique<ConsoleRelay>();
    bool ready = false;
    HANDLE sink = nullptr;
    relay->console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (relay->console != INVALID_HANDLE_VALUE && ::GetConsoleMode(relay->console, &mode) &&
        ::CreatePipe(&relay->source, &sink, nullptr, 0)) {
        const int descriptor =
            ::_open_osfhandle(reinterpret_cast<intptr_t>(sink), _O_WRONLY | _O_BINARY);
        if (descriptor < 0) {
            ::CloseHandle(sink);
        } else {
            relay->thread = ::CreateThread(nullptr, 0, Relay, relay.get(), 0, nullptr);
            if (relay->thread != nullptr) {
                ready = true;
                if (output && Lead(stdout, 1, descriptor)) relay->led[0] = 1;
                if (error && Lead(stderr, 2, descriptor)) relay->led[1] = 2;
            }
            ::_close(descriptor);  // the relay ends when the led descriptors are closed
        }
    }
    if (!ready) {
        if (relay->source != nullptr) ::CloseHandle(relay->source);
        if (relay->console != INVALID_HANDLE_VALUE) ::CloseHandle(relay->console);
        if (attached) ::FreeConsole();
        return false;
    }
    if (attached) ::SetConsoleCtrlHandler(KeepOnInterrupt, TRUE);
    g_relay = relay.release();
    return true;
}

void EndConsoleOutput() {
    if (g_relay == nullptr) return;
    ConsoleRelay* relay = g_relay;
    g_relay = nullptr;
    FILE* const streams[2] = {stdout, stderr};
    for (int i = 0; i < 2; ++i) {
        if (relay->led[i] < 0) continue;
        std::fflush(streams[i]);
        ::_close(relay->led[i]);
    }
    if (::WaitForSingleObject(relay->thread, kRelayDrainMs) != WAIT_OBJECT_0) return;
    ::CloseHandle(relay->thread);
    ::CloseHandle(relay->source);
    ::CloseHandle(relay->console);
    delete relay;
}

}  // namespace fsx::win32
