// A person at the program's real windows, for the tests: starts a program as the host does
// (no standard input; standard output and error passed on), then works through a list of
// steps as someone at the keyboard and mouse would, with the system's own input (SendInput):
//
//   wait TITLE    wait until a window of the program titled TITLE is shown and takes input
//                 (visible and enabled), and bring it to the foreground
//   key KEY       press a key, as the script names keys: Enter, Esc, Tab, Space, Home, End,
//                 Backspace, Delete, Up, Down, Left, Right, F1 ... F12, a letter or a digit,
//                 with Shift+, Ctrl+ and Alt+ in front
//   type TEXT     type the text: letters and digits as their keys, anything else as the
//                 character itself (what an input method gives)
//   click ID      press and release the left mouse button over the control ID of the window
//                 waited for last
//   close         the same over the close box of that window's caption
//   end           wait until the program ends
//
//   fsx-person-driver --steps FILE -- PROGRAM [ARGUMENTS...]
//
// The steps file is UTF-8, one step a line (blank lines and lines starting with # are
// skipped). The driver ends with the program's exit status; when a step cannot be done (a
// window that does not come within 30 seconds, a program that does not end within 120), it
// says so on standard error, ends the program and answers 3; 2 for bad usage.
#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFailed = 3;
constexpr DWORD kWindowWaitMs = 30000;
constexpr DWORD kEndWaitMs = 120000;
// After each input, the time the program has to take it before the next one comes.
constexpr DWORD kSettleMs = 150;

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::wstring TitleOf(HWND w) {
    const int n = ::GetWindowTextLengthW(w);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = ::GetWindowTextW(w, text.data(), n + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

struct Search {
    DWORD process = 0;
    std::wstring title;
    HWND found = nullptr;
    std::wstring seen;  // the program's windows, for a failure's message
};

BOOL CALLBACK Look(HWND w, LPARAM data) {
    auto& s = *reinterpret_cast<Search*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(w, &process);
    if (process != s.process || !::IsWindowVisible(w)) return TRUE;
    const std::wstring title = TitleOf(w);
    s.seen += L" \"" + title + L"\"" + (::IsWindowEnabled(w) ? L"" : L" (disabled)");
    if (title == s.title && ::IsWindowEnabled(w)) {
        s.found = w;
        return FALSE;
    }
    return TRUE;
}

class Person {
  public:
    explicit Person(const PROCESS_INFORMATION& program) : program_(program) {}

    // One step; false with why when it cannot be done.
    bool Do(const std::string& line, std::string& why) {
        const std::size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (verb == "wait") return Wait(Wide(rest), why);
        if (verb == "key") return Key(rest, why);
        if (verb == "type") return Type(Wide(rest), why);
        if (verb == "click") return Click(rest, why);
        if (verb == "close") return CloseBox(why);
        if (verb == "end") return End(why);
        why = "unknown step";
        return false;
    }

  private:
    bool Ended() const { return ::WaitForSingleObject(program_.hProcess, 0) == WAIT_OBJECT_0; }

    bool Wait(const std::wstring& title, std::string& why) {
        const auto start = std::chrono::steady_clock::now();
        Search s;
        for (;;) {
            s = Search{program_.dwProcessId, title, nullptr, {}};
            ::EnumWindows(Look, reinterpret_cast<LPARAM>(&s));
            if (s.found != nullptr) break;
            if (Ended() || std::chrono::steady_clock::now() - start >
                               std::chrono::milliseconds(kWindowWaitMs)) {
                why = Ended() ? "the program ended" : "no such window came; the program shows";
                why += Utf8(s.seen.empty() ? std::wstring(L" none") : s.seen);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        window_ = s.found;
        // The keyboard's input goes to the foreground window.
        for (int i = 0; i < 100 && ::GetForegroundWindow() != window_; ++i) {
            ::SetForegroundWindow(window_);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (::GetForegroundWindow() != window_) {
            why = "the window does not come to the foreground";
            return false;
        }
        Settle();
        return true;
    }

    static void AddKey(std::vector<INPUT>& inputs, WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME ||
            vk == VK_END || vk == VK_DELETE)
            in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        inputs.push_back(in);
    }

    static void AddStroke(std::vector<INPUT>& inputs, WORD vk, bool shift, bool ctrl, bool alt) {
        if (shift) AddKey(inputs, VK_SHIFT, false);
        if (ctrl) AddKey(inputs, VK_CONTROL, false);
        if (alt) AddKey(inputs, VK_MENU, false);
        AddKey(inputs, vk, false);
        AddKey(inputs, vk, true);
        if (alt) AddKey(inputs, VK_MENU, true);
        if (ctrl) AddKey(inputs, VK_CONTROL, true);
        if (shift) AddKey(inputs, VK_SHIFT, true);
    }

    bool Send(std::vector<INPUT>& inputs, std::string& why) {
        const UINT n = static_cast<UINT>(inputs.size());
        if (::SendInput(n, inputs.data(), sizeof(INPUT)) != n) {
            why = "the system took fewer inputs (error " + std::to_string(::GetLastError()) + ")";
            return false;
        }
        Settle();
        return true;
    }

    bool Key(std::string name, std::string& why) {
        bool shift = false, ctrl = false, alt = false;
        for (;;) {
            if (name.rfind("Shift+", 0) == 0) {
                shift = true;
                name.erase(0, 6);
            } else if (name.rfind("Ctrl+", 0) == 0) {
                ctrl = true;
                name.erase(0, 5);
            } else if (name.rfind("Alt+", 0) == 0) {
                alt = true;
                name.erase(0, 4);
            } else {
                break;
            }
        }
        static const struct {
            const char* name;
            WORD vk;
        } kNamed[] = {{"Enter", VK_RETURN},   {"Esc", VK_ESCAPE},    {"Tab", VK_TAB},
                      {"Space", VK_SPACE},    {"Home", VK_HOME},     {"End", VK_END},
                      {"Backspace", VK_BACK}, {"Delete", VK_DELETE}, {"Up", VK_UP},
                      {"Down", VK_DOWN},      {"Left", VK_LEFT},     {"Right", VK_RIGHT}};
        WORD vk = 0;
        for (const auto& k : kNamed)
            if (name == k.name) vk = k.vk;
        if (vk == 0 && name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
            const int n = std::atoi(name.c_str() + 1);
            if (n >= 1 && n <= 12) vk = static_cast<WORD>(VK_F1 + n - 1);
        }
        if (vk == 0 && name.size() == 1 &&
            ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
            vk = static_cast<WORD>(name[0]);
        if (vk == 0) {
            why = "unknown key";
            return false;
        }
        std::vector<INPUT> inputs;
        AddStroke(inputs, vk, shift, ctrl, alt);
        return Send(inputs, why);
    }

    bool Type(const std::wstring& text, std::string& why) {
        std::vector<INPUT> inputs;
        for (wchar_t c : text) {
            if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z')) {
                AddStroke(inputs, static_cast<WORD>(c), c >= L'A', false, false);
            } else if (c >= L'a' && c <= L'z') {
                AddStroke(inputs, static_cast<WORD>(c - L'a' + L'A'), false, false, false);
            } else {
                for (bool up : {false, true}) {
                    INPUT in{};
                    in.type = INPUT_KEYBOARD;
                    in.ki.wScan = static_cast<WORD>(c);
                    in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
                    inputs.push_back(in);
                }
            }
        }
        return Send(inputs, why);
    }

    bool Click(const std::string& id, std::string& why) {
        HWND control = window_ != nullptr ? ::GetDlgItem(window_, std::atoi(id.c_str())) : nullptr;
        RECT r{};
        if (control == nullptr || !::GetWindowRect(control, &r)) {
            why = "the window waited for has no such control";
            return false;
        }
        return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, why);
    }

    // The close box is where the window says it is (WM_NCHITTEST), along its caption.
    bool CloseBox(std::string& why) {
        RECT r{};
        if (window_ == nullptr || !::GetWindowRect(window_, &r)) {
            why = "no window was waited for";
            return false;
        }
        for (int y = r.top; y < r.top + 60 && y < r.bottom; y += 2)
            for (int x = r.right - 1; x > r.right - 80 && x > r.left; x -= 2)
                if (::SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                    return ClickAt(x, y, why);
        why = "the window has no close box";
        return false;
    }

    bool ClickAt(int x, int y, std::string& why) {
        const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
        std::vector<INPUT> inputs(3);
        for (INPUT& in : inputs) {
            in.type = INPUT_MOUSE;
            in.mi.dx = static_cast<LONG>((x * 65535LL + width / 2) / (width - 1));
            in.mi.dy = static_cast<LONG>((y * 65535LL + height / 2) / (height - 1));
        }
        inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
        inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
        return Send(inputs, why);
    }

    bool End(std::string& why) {
        if (::WaitForSingleObject(program_.hProcess, kEndWaitMs) == WAIT_OBJECT_0) return true;
        why = "the program did not end";
        return false;
    }

    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs)); }

    const PROCESS_INFORMATION& program_;
    HWND window_ = nullptr;
};

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr) return 2;
    std::wstring steps;
    int i = 1;
    for (; i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"--") {
            ++i;
            break;
        }
        if (a == L"--steps" && i + 1 < argc) {
            steps = argv[++i];
            continue;
        }
        std::fprintf(stderr, "fsx-person-driver: unknown argument %s\n", Utf8(a).c_str());
        return 2;
    }
    if (steps.empty() || i >= argc) {
        std::fprintf(stderr, "usage: fsx-person-driver --steps FILE -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::ifstream in(steps.c_str(), std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fsx-person-driver: cannot read %s\n", Utf8(steps).c_str());
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }

    std::wstring commandLine = Quoted(argv[i]);
    for (int k = i + 1; k < argc; ++k) commandLine += L" " + Quoted(argv[k]);
    // As the host starts it: no standard input; what the program writes still reaches the test.
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    if (!::CreateProcessW(argv[i], buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                          &pi)) {
        std::fprintf(stderr, "fsx-person-driver: cannot start %s (error %lu)\n",
                     Utf8(argv[i]).c_str(), ::GetLastError());
        return 2;
    }
    ::CloseHandle(pi.hThread);
    Person person(pi);
    for (const std::string& line : lines) {
        std::string why;
        if (!person.Do(line, why)) {
            std::fprintf(stderr, "fsx-person-driver: step \"%s\": %s\n", line.c_str(), why.c_str());
            std::fflush(stderr);
            ::TerminateProcess(pi.hProcess, kFailed);
            ::WaitForSingleObject(pi.hProcess, 5000);
            return kFailed;
        }
    }
    ::WaitForSingleObject(pi.hProcess, kEndWaitMs);
    DWORD status = kFailed;
    if (!::GetExitCodeProcess(pi.hProcess, &status) || status == STILL_ACTIVE) {
        std::fprintf(stderr, "fsx-person-driver: the program did not end\n");
        ::TerminateProcess(pi.hProcess, kFailed);
        status = kFailed;
    }
    ::CloseHandle(pi.hProcess);
    return static_cast<int>(status);
}
