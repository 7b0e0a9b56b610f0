// fsexport-host-window: a small host for trying the component on Windows as its host starts it.
// It opens a real top-level window, starts the component with "HWND,MESSAGE,FUNCTION,OUTPUT"
// (its own window's handle in decimal) after the component's own arguments, and logs what
// happens to its window while the component runs, one JSON object a line:
//
//   {"fact":"window","hwnd":N}                          the host's window stands
//   {"fact":"started","pid":N}                          the component runs
//   {"fact":"enable","enabled":B}                       the window was disabled or enabled
//   {"fact":"activate","active":B}                      it was activated or deactivated
//   {"fact":"post","message":N,"wparam":N,"lparam":N}   a message posted to it (WM_USER and up)
//   {"fact":"component_window","window":N,"how":H,"title":T,"rect":[L,T,R,B],"screen":[...],
//    "inside":B}
//       a window of the component stands visible on the host's window: its child (how
//       "child"), or owned by it or by a window that it owns ("owned"); its caption then, its
//       rectangle in the client coordinates of the host's window and on the screen, and
//       whether it lies within that client area
//   {"fact":"component_window_hidden","window":N}      that window is hidden or gone
//   {"fact":"ended","exit":N,"enabled":B,"foreground":B}  the component has ended
//
// wparam and lparam are signed 32-bit numbers, as the component's transcript writes them. So
// that bringing the window forward can be seen, a second window of the host's own is in the
// foreground when the component starts. The host ends when the component has ended, with its
// exit status (2 when the component could not be started or the arguments are wrong). The
// component's windows are looked for every 10 ms while it runs.
//
// Usage: fsexport-host-window [--log FILE] [--message N] [--function N] [--output PATH]
//                             [--title TEXT] [--settle MS] COMPONENT [ARGUMENT...]
// --settle: the host's windows stand that long before the component starts (for screenshots:
// a new display draws them only after a while).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

FILE* logFile = stdout;
HWND hostWindow = nullptr;

void Log(const std::string& line) {
    std::fputs(line.c_str(), logFile);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

std::string Bool(bool b) { return b ? "true" : "false"; }

std::string Number(HWND h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); }

std::string Rect(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

// One argument as the runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

LRESULT CALLBACK HostProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (h == hostWindow) {
        switch (message) {
            case WM_ENABLE:
                Log("{\"fact\":\"enable\",\"enabled\":" + Bool(wParam != 0) + "}");
                break;
            case WM_ACTIVATE:
                Log("{\"fact\":\"activate\",\"active\":" + Bool(LOWORD(wParam) != WA_INACTIVE) +
                    "}");
                break;
            case WM_CLOSE:
                return 0;  // the host stays until the component has ended
            default:
                break;
        }
    }
    return ::DefWindowProcW(h, message, wParam, lParam);
}

// The component's windows that stand on the host's window (its children, the windows it owns
// and those that they own), each logged when it is seen visible and when it is no longer.
struct ComponentWindows {
    DWORD process = 0;
    std::set<HWND> shown;  // logged as visible, not yet as hidden

    void Look() {
        for (auto it = shown.begin(); it != shown.end();) {
            if (::IsWindow(*it) && ::IsWindowVisible(*it)) {
                ++it;
                continue;
            }
            Log("{\"fact\":\"component_window_hidden\",\"window\":" + Number(*it) + "}");
            it = shown.erase(it);
        }
        ::EnumWindows(&ComponentWindows::Owned, reinterpret_cast<LPARAM>(this));
        ::EnumChildWindows(hostWindow, &ComponentWindows::Child, reinterpret_cast<LPARAM>(this));
    }

    static BOOL CALLBACK Owned(HWND w, LPARAM self) {
        int depth = 0;
        for (HWND o = ::GetWindow(w, GW_OWNER); o != nullptr && depth < 8;
             o = ::GetWindow(o, GW_OWNER), ++depth) {
            if (o == hostWindow) {
                reinterpret_cast<ComponentWindows*>(self)->Note(w, "owned");
                break;
            }
        }
        return TRUE;
    }
    static BOOL CALLBACK Child(HWND w, LPARAM self) {
        if (::GetAncestor(w, GA_PARENT) == hostWindow)
            reinterpret_cast<ComponentWindows*>(self)->Note(w, "child");
        return TRUE;
    }

    void Note(HWND w, const char* how) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        if (owner != process || !::IsWindowVisible(w) || shown.count(w) != 0) return;
        shown.insert(w);
        // Another process's caption is read without a message to it (it may be busy).
        wchar_t title[256] = {};
        ::GetWindowTextW(w, title, 256);
        RECT screen{}, client{};
        ::GetWindowRect(w, &screen);
        RECT r = screen;
        ::MapWindowPoints(nullptr, hostWindow, reinterpret_cast<POINT*>(&r), 2);
        ::GetClientRect(hostWindow, &client);
        const bool inside = r.left >= client.left && r.top >= client.top &&
                            r.right <= client.right && r.bottom <= client.bottom;
        std::string json;
        for (char c : Utf8(title)) {
            if (c == '"' || c == '\\') json += '\\';
            json += c;
        }
        Log("{\"fact\":\"component_window\",\"window\":" + Number(w) + ",\"how\":\"" + how +
            "\",\"title\":\"" + json + "\",\"rect\":" + Rect(r) + ",\"screen\":" + Rect(screen) +
            ",\"inside\":" + Bool(inside) + "}");
    }
};

int Usage() {
    std::fputs(
        "usage: fsexport-host-window [--log FILE] [--message N] [--function N] [--output PATH]\n"
        "                            [--title TEXT] [--settle MS] COMPONENT [ARGUMENT...]\n",
        stderr);
    return 2;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr) return Usage();
    std::wstring logPath, output, title = L"FsExport host";
    long message = 32868, function = 3;
    unsigned long settleMs = 0;
    int i = 1;
    for (; i < argc && argv[i][0] == L'-'; ++i) {
        const std::wstring option = argv[i];
        if (i + 1 >= argc) return Usage();
        const wchar_t* value = argv[++i];
        if (option == L"--log")
            logPath = value;
        else if (option == L"--message")
            message = std::wcstol(value, nullptr, 10);
        else if (option == L"--function")
            function = std::wcstol(value, nullptr, 10);
        else if (option == L"--output")
            output = value;
        else if (option == L"--title")
            title = value;
        else if (option == L"--settle")
            settleMs = std::wcstoul(value, nullptr, 10);
        else
            return Usage();
    }
    if (i >= argc) return Usage();
    if (!logPath.empty()) {
        logFile = ::_wfopen(logPath.c_str(), L"w");
        if (logFile == nullptr) {
            std::fprintf(stderr, "fsexport-host-window: cannot write the log %s\n",
                         Utf8(logPath).c_str());
            return 2;
        }
    }

    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = L"FsExportHostWindow";
    if (::RegisterClassW(&wc) == 0) return 2;
    hostWindow = ::CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40,
                                   900, 640, nullptr, nullptr, instance, nullptr);
    // The window the person works in meanwhile, so that the host's window is not in front.
    HWND elsewhere = ::CreateWindowExW(0, wc.lpszClassName, L"elsewhere", WS_OVERLAPPEDWINDOW, 980,
                                       40, 240, 160, nullptr, nullptr, instance, nullptr);
    if (hostWindow == nullptr || elsewhere == nullptr) return 2;
    ::ShowWindow(hostWindow, SW_SHOWNORMAL);
    ::UpdateWindow(hostWindow);
    ::ShowWindow(elsewhere, SW_SHOWNORMAL);
    ::SetForegroundWindow(elsewhere);
    const auto handleNumber =
        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hostWindow));
    Log("{\"fact\":\"window\",\"hwnd\":" + std::to_string(handleNumber) + "}");

    for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < settleMs;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }

    // The component's command line: its own arguments, then the host's four fields.
    std::wstring commandLine = Quoted(argv[i]);
    for (int k = i + 1; k < argc; ++k) commandLine += L" " + Quoted(argv[k]);
    const std::wstring fields = std::to_wstring(handleNumber) + L"," + std::to_wstring(message) +
                                L"," + std::to_wstring(function) + L"," + output;
    commandLine += L" " + Quoted(fields);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    if (!::CreateProcessW(argv[i], buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                          &pi)) {
        std::fprintf(stderr, "fsexport-host-window: cannot start %s (error %lu)\n",
                     Utf8(argv[i]).c_str(), ::GetLastError());
        return 2;
    }
    ::CloseHandle(pi.hThread);
    Log("{\"fact\":\"started\",\"pid\":" + std::to_string(pi.dwProcessId) + "}");

    // The messages of the window while the component runs; posted ones come through the queue.
    auto pump = [] {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == hostWindow && msg.message >= WM_USER) {
                Log("{\"fact\":\"post\",\"message\":" + std::to_string(msg.message) +
                    ",\"wparam\":" + std::to_string(static_cast<std::int32_t>(msg.wParam)) +
                    ",\"lparam\":" + std::to_string(static_cast<std::int32_t>(msg.lParam)) + "}");
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    };
    ComponentWindows windows;
    windows.process = pi.dwProcessId;
    for (;;) {
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 10, QS_ALLINPUT);
        pump();
        if (woke == WAIT_OBJECT_0) break;
        if (woke == WAIT_FAILED) break;
        windows.Look();
    }
    pump();  // what the component posted just before it ended
    DWORD exitCode = 2;
    ::GetExitCodeProcess(pi.hProcess, &exitCode);
    ::CloseHandle(pi.hProcess);
    Log("{\"fact\":\"ended\",\"exit\":" + std::to_string(exitCode) +
        ",\"enabled\":" + Bool(::IsWindowEnabled(hostWindow) != 0) +
        ",\"foreground\":" + Bool(::GetForegroundWindow() == hostWindow) + "}");
    ::DestroyWindow(elsewhere);
    ::DestroyWindow(hostWindow);
    if (logFile != stdout) std::fclose(logFile);
    ::LocalFree(argv);
    return static_cast<int>(exitCode);
}
