// fsexport-window-probe: real windows for looking at under Wine or Windows, started like the
// component (by fsexport-host-window, whose fields "HWND,MESSAGE,FUNCTION,OUTPUT" come last).
//
//   messagebox TEXT   a message box (caption 決算書, information icon) owned by the host's window
//   child ORDER       a pop-up window like the progress window, made the child of the host's
//                     window in the ORDER given: "parent-then-show" (the program's order: made
//                     hidden, re-parented, shown), "show-then-parent", or "child-style" (made a
//                     WS_CHILD window placed in the host's client area before it is re-parented),
//                     or "own-window" (the program's order onto a window of the probe's own
//                     process instead of the host's), or "framework" (the program's order,
//                     re-parented by the framework's Windows layer, as the program does it)
//
// It logs, one JSON object a line, what it made ({"fact":"shown",...} once the window stands,
// with its visibility, rectangle and parent), holds it --hold milliseconds (default 3000) and
// ends. Exit status 0, or 2 when something could not be made.
//
// Usage: fsexport-window-probe [--log FILE] [--hold MS] messagebox TEXT | child ORDER [FIELDS]
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/win32/Api.h"

namespace {

FILE* logFile = stdout;
DWORD holdMs = 3000;
DWORD shownAt = 0;
bool logged = false;

void Log(const std::string& line) {
    std::fputs(line.c_str(), logFile);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

std::string Bool(bool b) { return b ? "true" : "false"; }

std::string Rect(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

std::string Number(HWND h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); }

// The facts of a window that should stand on the screen.
void LogShown(HWND w, HWND host) {
    RECT r{}, hostClient{};
    ::GetWindowRect(w, &r);
    std::string line = "{\"fact\":\"shown\",\"window\":" + Number(w) +
                       ",\"visible\":" + Bool(::IsWindowVisible(w) != 0) + ",\"rect\":" + Rect(r) +
                       ",\"parent\":" + Number(::GetAncestor(w, GA_PARENT)) +
                       ",\"child_style\":" + Bool((::GetWindowLongW(w, GWL_STYLE) & WS_CHILD) != 0);
    if (host != nullptr && ::GetClientRect(host, &hostClient)) {
        ::MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&hostClient), 2);
        RECT both{};
        line += ",\"host_client\":" + Rect(hostClient) +
                ",\"inside_host\":" + Bool(::IntersectRect(&both, &r, &hostClient) != 0);
    }
    Log(line + "}");
}

HWND host = nullptr;

BOOL CALLBACK FindBox(HWND w, LPARAM found) {
    wchar_t cls[16] = {};
    ::GetClassNameW(w, cls, 16);
    if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
}

// Finds the message box of this thread once it stands, logs it, and closes it after the hold.
void CALLBACK BoxTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) return;
    if (!logged) {
        logged = true;
        shownAt = ::GetTickCount();
        LogShown(box, host);
    } else if (::GetTickCount() - shownAt >= holdMs) {
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

std::wstring Utf16(const char* text) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) ::MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    return out;
}

int Usage() {
    std::fputs(
        "usage: fsexport-window-probe [--log FILE] [--hold MS] messagebox TEXT | child ORDER "
        "[FIELDS]\n",
        stderr);
    return 2;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr) return Usage();
    int i = 1;
    for (;
         i + 1 < argc && (std::wstring(argv[i]) == L"--log" || std::wstring(argv[i]) == L"--hold");
         i += 2) {
        if (std::wstring(argv[i]) == L"--hold")
            holdMs = static_cast<DWORD>(std::wcstoul(argv[i + 1], nullptr, 10));
        else if ((logFile = ::_wfopen(argv[i + 1], L"w")) == nullptr)
            return 2;
    }
    if (i + 1 >= argc) return Usage();
    const std::wstring what = argv[i], detail = argv[i + 1];
    if (i + 2 < argc)
        host = reinterpret_cast<HWND>(
            static_cast<std::uintptr_t>(std::wcstoul(argv[i + 2], nullptr, 10)));
    if (host != nullptr && !::IsWindow(host)) host = nullptr;

    if (what == L"messagebox") {
        ::SetTimer(nullptr, 0, 100, BoxTimer);
        ::MessageBoxW(host, detail.c_str(), Utf16("決算書").c_str(), MB_OK | MB_ICONINFORMATION);
        return logged ? 0 : 2;
    }
    if (what != L"child") return Usage();

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&icc);
    const bool childStyle = detail == L"child-style";
    const DWORD style =
        (childStyle ? WS_CHILD : WS_POPUP) | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Where the progress window stands: the middle of the screen, or of the host's client area
    // for a child window (whose position counts from its parent).
    int x = (::GetSystemMetrics(SM_CXSCREEN) - 360) / 2,
        y = (::GetSystemMetrics(SM_CYSCREEN) - 130) / 2;
    if (childStyle && host != nullptr) {
        RECT c{};
        ::GetClientRect(host, &c);
        x = (c.right - 360) / 2;
        y = (c.bottom - 130) / 2;
    }
    HWND w = ::CreateWindowExW(0, L"#32770", Utf16("集計中 42％").c_str(), style, x, y, 360, 130,
                               childStyle ? host : nullptr, nullptr, ::GetModuleHandleW(nullptr),
                               nullptr);
    if (w == nullptr) return 2;
    HWND bar = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20,
                                 310, 18, w, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
    ::SendMessageW(bar, PBM_SETPOS, 420, 0);
    if (detail == L"own-window") {
        // A top-level window of this process in place of the host's.
        host = ::CreateWindowExW(0, L"#32770", L"own window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120,
                                 240, 1000, 720, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                 nullptr);
        if (host == nullptr) return 2;
    }
    if (detail == L"framework") {
        if (host != nullptr) fsx::win32::SetParent(w, host);
        ::ShowWindow(w, SW_SHOW);
    } else if (detail == L"owned") {
        // Owned by the host's window instead of its child: stays above it, in screen coordinates.
        if (host != nullptr)
            ::SetWindowLongPtrW(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(host));
        ::ShowWindow(w, SW_SHOW);
    } else if (detail == L"show-then-parent") {
        ::ShowWindow(w, SW_SHOW);
        if (host != nullptr) ::SetParent(w, host);
    } else {
        if (host != nullptr) ::SetParent(w, host);
        ::ShowWindow(w, SW_SHOW);
    }
    ::UpdateWindow(w);
    Log("{\"fact\":\"order\",\"order\":\"" + std::string(detail.begin(), detail.end()) + "\"}");
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < holdMs) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (!logged && ::GetTickCount() - start >= 300) {
            logged = true;
            LogShown(w, host);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    ::DestroyWindow(w);
    ::LocalFree(argv);
    return 0;
}
