// The real message boxes and common file dialogs, and the watch that answers them for a front
// end: a thread timer, which every modal loop dispatches (a thread timer's message carries its
// procedure), looks for the new box of this thread that waits for input and acts on it as a
// person would: a button pressed, a path typed into the file name and Save pressed.
#include "framework/win32/Api.h"

// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <vector>

namespace fsx::win32 {

namespace {

constexpr UINT kTickMs = 20;
// A box still waiting this many ticks after it was answered gets its command again; a file
// dialog that still waits after kGiveUpTicks has not taken the name (a pattern such as "*.x"
// only filters its list) and is cancelled.
constexpr unsigned kRepeatTicks = 50;
constexpr unsigned kGiveUpTicks = 150;

struct Watch {
    std::vector<HWND> before;  // the thread's windows before the box
    const std::function<int()>* button = nullptr;
    const std::function<std::optional<std::string>()>* path = nullptr;
    HWND box = nullptr;  // once found
    int command = 0;     // what the box was given
    bool refused = false;
    std::string refusal;
    FileDialogOutcome* outcome = nullptr;
    unsigned ticks = 0;
};

// The watch of the box now open; a box opened from within an answer has its own.
Watch* watching = nullptr;

BOOL CALLBACK CollectWindow(HWND h, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
    return TRUE;
}

std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool HasClass(HWND h, const char* name) {
    char buffer[32];
    const int n = GetClassNameA(h, buffer, sizeof buffer);
    return n > 0 && static_cast<std::size_t>(n) == std::strlen(name) &&
           std::memcmp(buffer, name, n) == 0;
}

// A dialog window of this thread that was not there before the box and waits for input.
bool IsWaitingBox(const Watch& w, HWND h) {
    return h != nullptr && HasClass(h, "#32770") && IsWindowVisible(h) && IsWindowEnabled(h) &&
           GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId() &&
           std::find(w.before.begin(), w.before.end(), h) == w.before.end();
}

HWND WaitingBox(const Watch& w) {
    HWND active = GetActiveWindow();
    if (IsWaitingBox(w, active)) return active;
    for (HWND h : ThreadWindows())
        if (IsWaitingBox(w, h)) return h;
    return nullptr;
}

// The button's click, as the mouse gives it; the command itself when the box has no such button
// or the click did not end it.
void Press(HWND dialog, int id, bool again) {
    HWND button = GetDlgItem(dialog, id);
    if (button != nullptr && !again)
        SendMessageA(button, BM_CLICK, 0, 0);
    else
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
}

BOOL CALLBACK CollectText(HWND h, LPARAM text) {
    if (!HasClass(h, "Static")) return TRUE;
    const int n = GetWindowTextLengthA(h);
    if (n <= 0) return TRUE;
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    const int got = GetWindowTextA(h, buffer.data(), n + 1);
    auto& all = *reinterpret_cast<std::string*>(text);
    if (!all.empty()) all += ' ';
    all.append(buffer.data(), static_cast<std::size_t>(std::max(got, 0)));
    return TRUE;
}

std::string BoxText(HWND box) {
    std::string text;
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
    return text;
}

void TypeFileName(HWND dialog, const std::string& path) {
    HWND name = GetDlgItem(dialog, cmb13);
    if (name == nullptr) name = GetDlgItem(dialog, edt1);
    if (name != nullptr)
        SetWindowTextA(name, path.c_str());
    else
        SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(path.c_str()));
}

void Act(Watch& w) {
    HWND box = WaitingBox(w);
    if (box == nullptr) return;
    if (w.box == nullptr) {
        // The box is up: ask once, then answer it.
        w.box = box;
        if (w.button != nullptr) {
            w.command = (*w.button)();
            Press(box, w.command, false);
            return;
        }
        w.outcome->answered = true;
        w.outcome->typed = (*w.path)();
        if (!w.outcome->typed) {
            w.command = IDCANCEL;
        } else {
            w.command = IDOK;
            TypeFileName(box, *w.outcome->typed);
        }
        w.ticks = 0;
        Press(box, w.command, false);
        return;
    }
    if (box != w.box) {
        // A box of the dialog over the typed path: it refuses the name, or asks about it. The
        // person's answer was given; this one is declined and the dialog cancelled.
        if (!w.refused) w.refusal = BoxText(box);
        w.refused = true;
        Press(box,
              GetDlgItem(box, IDNO) != nullptr       ? IDNO
              : GetDlgItem(box, IDCANCEL) != nullptr ? IDCANCEL
                                                     : IDOK,
              false);
        return;
    }
    if (w.refused && w.command != IDCANCEL) {
        w.command = IDCANCEL;
        w.ticks = 0;
        Press(box, IDCANCEL, false);
        return;
    }
    ++w.ticks;
    if (w.outcome != nullptr && w.command == IDOK && w.ticks >= kGiveUpTicks) {
        w.refused = true;
        w.refusal = "the dialog did not take the name";
        w.command = IDCANCEL;
        w.ticks = 0;
        Press(box, IDCANCEL, false);
    } else if (w.ticks % kRepeatTicks == 0) {
        Press(box, w.command, true);
    }
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (watching != nullptr) Act(*watching);
}

// Watches while call runs the box's modal loop. Without a timer nobody could answer the box:
// it is not shown, and the call answers as a box that could not be made (0, FALSE).
template <class F>
auto Watched(Watch& w, F call) {
    w.before = ThreadWindows();
    const UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, Tick);
    if (timer == 0) return decltype(call()){};
    Watch* outer = watching;
    watching = &w;
    auto result = call();
    KillTimer(nullptr, timer);
    watching = outer;
    return result;
}

HWND Owner(Handle owner) { return IsWindowHandle(owner) ? static_cast<HWND>(owner) : nullptr; }

}  // namespace

bool IsWindowHandle(Handle h) { return h != nullptr && IsWindow(static_cast<HWND>(h)) != FALSE; }

int ShowMessageBox(Handle owner, const char* text, const char* caption, std::uint32_t type,
                   const std::function<int()>* answer) {
    int result = 0;
    if (answer == nullptr) {
        result = MessageBoxA(Owner(owner), text, caption, type);
    } else {
        Watch w;
        w.button = answer;
        result = Watched(w, [&] { return MessageBoxA(Owner(owner), text, caption, type); });
    }
    // A box that cannot be made answers 0, or -1 as the dialog it could not make would.
    return result > 0 ? result : 0;
}

FileDialogOutcome ShowFileDialog(const FileDialogParams& params,
                                 const std::function<std::optional<std::string>()>* answer) {
    FileDialogOutcome outcome;
    // Room for any path the dialog can give back.
    std::vector<char> file(std::max<std::size_t>(32768, params.file.size() + 1), '\0');
    std::memcpy(file.data(), params.file.data(), params.file.size());
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Owner(params.owner);
    ofn.lpstrFilter = params.filter.empty() ? nullptr : params.filter.c_str();
    ofn.nFilterIndex = params.filter.empty() ? 0 : 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = params.folder.empty() ? nullptr : params.folder.c_str();
    ofn.lpstrTitle = params.title.empty() ? nullptr : params.title.c_str();
    ofn.Flags = params.flags;
    ofn.lpstrDefExt = params.defExt.empty() ? nullptr : params.defExt.c_str();
    auto call = [&] { return params.open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn); };
    BOOL chosen = FALSE;
    if (answer == nullptr) {
        chosen = call();
    } else {
        Watch w;
        w.path = answer;
        w.outcome = &outcome;
        chosen = Watched(w, call);
        outcome.refusal = w.refusal;
    }
    if (chosen != FALSE)
        outcome.path = std::string(file.data(), strnlen(file.data(), file.size()));
    else
        outcome.error = CommDlgExtendedError();
    return outcome;
}

}  // namespace fsx::win32
