/*
 * Lets the user walk the mapped drives and folders and settle on a path to save to. The state is
 * the current folder, its rows, the pattern, the name field and the part that has the focus; an
 * empty folder_ stands for the list of drives and shares. Press offers an event to an open
 * overwrite prompt first, then to the keys of the whole dialog, then to the focused part, and
 * every save goes through Accept. An Outcome that is done but has no path is a cancel. Paint
 * records the rectangles that Click tests, so clicks follow the last painting.
 */
#include "framework/tty/SaveDialogView.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "framework/FileDialog.h"
#include "framework/KeyState.h"
#include "framework/PathMapping.h"
#include "framework/cp932/Cp932.h"
#include "framework/tty/EditScroll.h"

namespace fsx::framework::tty {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameLimit = 259;         // MAX_PATH less the terminator
constexpr DWORD kOverwritePrompt = 0x00000002;  // OFN_OVERWRITEPROMPT

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches greedily with one point to return to. On a mismatch the last '*' takes one more byte and
// the match resumes behind it. For "a.b.c" against "*.c" the star grows from nothing to "a", "a."
// and "a.b", after which ".c" fits.
bool GlobMatch(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Only the latest star is remembered; an earlier one need not grow, since the later
            // star can take up the same bytes.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so what is left of the pattern may be nothing but stars: "a" fits "a*"
    // but not "a?".
    return p == pattern.size();
}

bool HasWildcard(std::string_view s) {
    return cp932::FindChar(s, '*') != std::string_view::npos ||
           cp932::FindChar(s, '?') != std::string_view::npos;
}

// An empty folder stays empty, because that value means the list of roots. The last byte alone
// would not tell whether a backslash is there, as 0x5C can also be the second byte of a CP932
// character.
std::string WithBackslash(std::string folder) {
    if (!folder.empty() && !cp932::EndsWithBackslash(folder)) folder += '\\';
    return folder;
}

// Compares as unsigned bytes, so that the lead bytes of Japanese names (0x81 and up) sort after
// ASCII even where char is signed.
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
    });
}

// The folder a Windows path names, when it names one that exists.
std::optional<std::string> ExistingFolder(const std::string& windows) {
    // The answer is the resolver's own spelling of the path, with a backslash at its end, not the
    // text passed in. The error_code form makes a failed check count as no folder instead of
    // throwing.
    platform::ResolveResult r = platform::Paths().Resolve(windows);
    if (!r.path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(r.path->posix, ec)) return std::nullopt;
    return WithBackslash(r.path->windows);
}

// A name with a drive, even "C:a.xml", or with a leading slash of either kind is not joined to the
// current folder by Accept.
bool IsAbsolute(std::string_view path) {
    return (path.size() >= 2 && path[1] == ':') ||
           (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

// The reasons of ResolveSaveDialogPath as the dialog says them.
std::string Reason(const std::string& error) {
    // Compared by exact text, so these strings have to stay in step with the reasons that
    // ResolveSaveDialogPath gives.
    if (error == "the folder does not exist") return "フォルダーが見つかりません。";
    if (error == "no file name given") return "ファイル名を入力してください。";
    if (error == "the path cannot be reached") return "その場所には保存できません。";
    // A reason without a translation is shown as it came.
    return error;
}

}  // namespace

// Tries each pattern of a list such as "*.xml; *.txt", without the blanks in front. Empty parts
// are skipped, so an empty list matches nothing.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string_view::npos) end = pattern.size();
        std::string_view one = pattern.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        if (!one.empty() && GlobMatch(name, one)) return true;
        // After the last part this is one past the size, which ends the loop.
        start = end + 1;
    }
    return false;
}

SaveDialogView::SaveDialogView(const FileDialogRequest& request)
    : request_(request), name_(kNameLimit) {
    // "Xml Files (*.xml)|*.xml||": the first pair is the description and its pattern.
    std::size_t bar = request.filter.find('|');
    if (bar != std::string::npos) {
        filterName_ = cp932::ToUtf8Lossy(request.filter.substr(0, bar));
        // In the example the bars stand at 17 and 23, so the pattern is the 23 - 17 - 1 = 5 bytes
        // of "*.xml". Without a second bar it runs to the end.
        std::size_t next = request.filter.find('|', bar + 1);
        pattern_ = request.filter.substr(
            bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    }
    // Set before the name, which falls back on it, and before Open, which filters the files by it.
    if (pattern_.empty()) pattern_ = "*";
    if (filterName_.empty()) filterName_ = cp932::ToUtf8Lossy(pattern_);
    name_.SetText(request.file);

    // The requested folder comes first, then the current directory, then the list of roots, so a
    // request for a folder that is gone still opens the dialog.
    std::optional<std::string> start;
    if (!request.folder.empty()) start = ExistingFolder(request.folder);
    if (!start && !platform::Paths().CurrentDirectory().empty())
        start = ExistingFolder(platform::Paths().CurrentDirectory());
    if (start)
        Open(*start);
    else
        OpenRoots();
}

// Rebuilds the rows for a folder. When the path does not resolve, the old folder and its rows
// stay. The name field is not touched, so a typed name survives moving between folders.
void SaveDialogView::Open(const std::string& folder) {
    platform::ResolveResult r = platform::Paths().Resolve(folder);
    if (!r.path) {
        Fail("その場所は開けません。");
        return;
    }
    // Set before the folder is read: one that cannot be read still becomes the current folder,
    // with ".." as its one row to leave it by.
    folder_ = WithBackslash(r.path->windows);
    entries_.clear();
    entries_.push_back(Entry{Entry::Kind::Up, "..", "..\\"});
    std::vector<Entry> folders, files;
    std::error_code ec;
    fs::directory_iterator it(r.path->posix, fs::directory_options::skip_permission_denied, ec),
        end;
    if (ec) message_ = "このフォルダーの内容は読めません。";
    for (; !ec && it != end; it.increment(ec)) {
        std::string utf8 = it->path().filename().string();
        // Names that begin with a dot are left out, folders as well as files.
        if (utf8.empty() || utf8[0] == '.') continue;
        std::string name;
        try {
            name = cp932::FromUtf8(utf8);
        } catch (const cp932::ConversionError&) {
            continue;  // a name the program could not write down
        }
        // Kept apart from ec, which the loop tests: one entry that cannot be examined, such as a
        // broken link, is passed over and does not end the listing. The pattern applies to files
        // alone, so every folder can still be entered.
        std::error_code sec;
        if (it->is_directory(sec))
            folders.push_back(Entry{Entry::Kind::Folder, name, utf8 + "\\"});
        else if (it->is_regular_file(sec) && MatchesPattern(name, pattern_))
            files.push_back(Entry{Entry::Kind::File, name, utf8});
    }
    // Folders and files are sorted apart and joined in that order, below the ".." row.
    auto byName = [](const Entry& a, const Entry& b) { return LessNoCase(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries_.insert(entries_.end(), folders.begin(), folders.end());
    entries_.insert(entries_.end(), files.begin(), files.end());
    selected_ = top_ = 0;
}

void SaveDialogView::OpenRoots() {
    folder_.clear();
    entries_.clear();
    const platform::PathMapping& paths = platform::Paths();
    std::vector<platform::DriveMapping> drives = paths.Drives();
    std::sort(drives.begin(), drives.end(),
              [](const auto& a, const auto& b) { return a.letter < b.letter; });
    for (const platform::DriveMapping& d : drives) {
        // The root, such as "C:\", is the name that Activate opens and GoUp looks for; the
        // directory behind it is added to the display text alone.
        std::string root = std::string(1, d.letter) + ":\\";
        entries_.push_back(Entry{Entry::Kind::Root, root, root + "  " + d.directory.string()});
    }
    for (const platform::ShareMapping& s : paths.Shares()) {
        std::string utf8 = "\\\\" + s.server + "\\" + s.share + "\\";
        // The conversion throws before the row is added, so a share whose name has no CP932 form
        // is simply not listed.
        try {
            entries_.push_back(Entry{Entry::Kind::Root, cp932::FromUtf8(utf8),
                                     utf8 + "  " + s.directory.string()});
        } catch (const cp932::ConversionError&) {
        }
    }
    selected_ = top_ = 0;
}

// Goes to the parent and selects the folder just left, so that Enter leads back into it. From a
// root, or from a folder that no longer resolves, it goes to the list of roots.
void SaveDialogView::GoUp() {
    if (folder_.empty()) return;
    platform::ResolveResult r = platform::Paths().Resolve(folder_);
    if (!r.path || r.path->isRoot) {
        // Copied because OpenRoots clears folder_.
        std::string was = folder_;
        OpenRoots();
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].name == was) Select(i);
        return;
    }
    std::string path = r.path->windows;
    // For "C:\Data\Out" the slash is at 7: "C:\Data\" is opened and "Out" is looked for. The part
    // kept includes the backslash, so the parent of "C:\Data" is "C:\" and not "C:".
    std::size_t slash = cp932::FindLastChar(path, '\\');
    std::string child = path.substr(slash + 1);
    Open(path.substr(0, slash + 1));
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].kind == Entry::Kind::Folder && entries_[i].name == child) Select(i);
}

// Holds the index to the last row, which lets callers pass one beyond the end. Selecting a file
// puts its name in the field; other rows leave the typed name alone.
void SaveDialogView::Select(std::size_t index) {
    // Without rows, size() - 1 would wrap round to a huge index.
    if (entries_.empty()) return;
    selected_ = std::min(index, entries_.size() - 1);
    if (entries_[selected_].kind == Entry::Kind::File) name_.SetText(entries_[selected_].name);
}

void SaveDialogView::Activate(const Entry& entry, Outcome& outcome) {
    message_.clear();
    switch (entry.kind) {
        case Entry::Kind::Up:
            GoUp();
            break;
        case Entry::Kind::Folder:
            Open(folder_ + entry.name + "\\");
            break;
        case Entry::Kind::Root:
            // Checked here so that a drive whose directory is missing leaves the list of roots on
            // the screen.
            if (ExistingFolder(entry.name))
                Open(entry.name);
            else
                Fail("ドライブの準備ができていません。");
            break;
        // Choosing a file is the same as typing its name and pressing Save, overwrite question
        // included.
        case Entry::Kind::File:
            name_.SetText(entry.name);
            Accept(outcome);
            break;
    }
}

// Takes the typed text as a pattern first, then as a folder, and last as a file to save. The first
// two change the list and leave outcome untouched, so the dialog stays open.
void SaveDialogView::Accept(Outcome& outcome) {
    message_.clear();
    std::string typed = name_.Text();
    if (typed.empty()) {
        Fail("ファイル名を入力してください。");
        return;
    }
    if (HasWildcard(typed)) {
        // Typing "*.txt" and pressing Enter replaces the filter and reads the list again. The
        // roots are not filtered, but the pattern is kept for the next folder.
        pattern_ = typed;
        filterName_ = cp932::ToUtf8Lossy(typed);
        if (folder_.empty())
            OpenRoots();
        else
            Open(folder_);
        return;
    }
    // In "C:\Data\" the text "a.xml" becomes "C:\Data\a.xml". Among the roots there is no folder
    // to join it to, so it stands as typed.
    std::string full = IsAbsolute(typed) || folder_.empty() ? typed : folder_ + typed;
    if (std::optional<std::string> folder = ExistingFolder(full)) {
        Open(*folder);
        // The text named the folder, so it is cleared before a file name is typed.
        name_.SetText("");
        return;
    }
    // The request still holds the folder the dialog was opened with; the copy carries the one the
    // user has moved to.
    FileDialogRequest here = request_;
    here.folder = folder_;
    SavePathResult r = ResolveSaveDialogPath(here, typed);
    if (!r.path) {
        Fail(Reason(r.error));
        return;
    }
    if (request_.flags & kOverwritePrompt) {
        platform::ResolveResult target = platform::Paths().Resolve(*r.path);
        std::error_code ec;
        if (target.path && fs::exists(target.path->posix, ec)) {
            MessageBoxRequest ask;
            ask.caption = request_.title.empty() ? FSX_SJ("名前を付けて保存") : request_.title;
            ask.text = *r.path + FSX_SJ(" は既に存在します。\n上書きしますか?");
            // A Yes/No box gives no answer to Esc, so the question stays until one of the two is
            // chosen. Yes has the focus, as the type names no default.
            ask.type = MB_YESNO | MB_ICONEXCLAMATION;
            prompt_ = std::make_unique<MessageBoxView>(ask);
            // Kept for AnswerPrompt, because outcome is left undecided until the question is
            // answered.
            promptPath_ = *r.path;
            return;
        }
    }
    outcome.done = true;
    outcome.path = r.path;
}

std::string SaveDialogView::Hint() const {
    if (prompt_) return prompt_->Hint();
    // Short enough for 80 columns; the mnemonics stand underlined in the dialog itself.
    return "Tab 移動  ↑↓ 選択  Enter 開く/保存  Backspace 上へ  Esc キャンセル";
}

SaveDialogView::Outcome SaveDialogView::Click(const KeyEvent& e) {
    Outcome outcome;
    int row = e.row, col = e.col;
    // The three cells before the corner of the top line: with Right() at 80 these are columns 76
    // to 78.
    if (row == frame_.row && frame_.cols >= 6 && col >= frame_.Right() - 4 &&
        col < frame_.Right() - 1) {
        outcome.done = true;  // the close box
        return outcome;
    }
    if (saveButton_.Contains(row, col)) {
        focus_ = Part::Save;
        Accept(outcome);
    } else if (cancelButton_.Contains(row, col)) {
        outcome.done = true;
    } else if (nameField_.Contains(row, col)) {
        focus_ = Part::Name;
    } else if (row > list_.row && row < list_.Bottom() - 1 && col > list_.col &&
               col < list_.Right() - 1) {
        // The first row inside the list's border shows entry top_. With the list at row 3 and top_
        // at 10, a click on row 5 means entry 11.
        std::size_t k = top_ + static_cast<std::size_t>(row - list_.row - 1);
        if (k >= entries_.size()) return outcome;
        focus_ = Part::List;
        // Worked out before Select changes selected_. Both conditions are needed, so two quick
        // clicks on different rows open nothing.
        bool again = k == selected_ && e.clicks >= 2;
        Select(k);
        if (again) {
            // A copy, because Activate can refill entries_ while it still holds the reference.
            Entry chosen = entries_[selected_];
            Activate(chosen, outcome);
        }
    }
    return outcome;
}

SaveDialogView::Outcome SaveDialogView::Press(const KeyEvent& e) {
    Outcome outcome;
    // While the question is open it takes every event, so Esc does not close the dialog behind it.
    if (prompt_) {
        AnswerPrompt(e, outcome);
        return outcome;
    }
    if (e.IsCtrlC() || e.Is(VK_ESCAPE)) {
        outcome.done = true;
        return outcome;
    }
    if (e.kind == KeyEvent::Kind::Click) return Click(e);
    if (PressDialogKey(e, outcome)) return outcome;
    switch (focus_) {
        case Part::Name:
            PressInName(e, outcome);
            break;
        case Part::Save:
        case Part::Cancel:
            PressOnButton(e, outcome);
            break;
        case Part::List:
            PressInList(e, outcome);
            break;
    }
    return outcome;
}

void SaveDialogView::AnswerPrompt(const KeyEvent& e, Outcome& outcome) {
    std::optional<int> answer = prompt_->Press(e);
    // No answer yet means that the key moved the focus or did nothing, and the box stays.
    if (!answer) return;
    prompt_.reset();
    // On No the dialog goes on with the name as it was, ready to be changed.
    if (*answer == IDYES) {
        outcome.done = true;
        outcome.path = promptPath_;
    }
}

// True means that the key is used up and the focused part does not see it.
bool SaveDialogView::PressDialogKey(const KeyEvent& e, Outcome& outcome) {
    if (e.kind != KeyEvent::Kind::Key) return false;
    const KeyStroke& k = e.key;
    if (k.key == VK_TAB && !k.ctrl && !k.alt) {
        static constexpr Part kOrder[] = {Part::Name, Part::Save, Part::Cancel, Part::List};
        int i = 0;
        while (kOrder[i] != focus_) ++i;
        // Adding 3 modulo 4 is one step back: Shift+Tab on the name (0) gives 3, the list.
        focus_ = kOrder[(i + (k.shift ? 3 : 1)) % 4];
        // Setting the text to itself selects all of it, so the next typed character replaces the
        // name.
        if (focus_ == Part::Name) name_.SetText(name_.Text());
        return true;
    }
    if (k.alt && !k.ctrl) {
        if (k.key == 'N') {
            focus_ = Part::Name;
            name_.SetText(name_.Text());
        } else if (k.key == 'S') {
            Accept(outcome);
        }
        // Alt with any other key is used up too, so it does not act on the focused part.
        return true;
    }
    return k.key == VK_F12;
}

void SaveDialogView::PressInName(const KeyEvent& e, Outcome& outcome) {
    if (e.kind == KeyEvent::Kind::Text) {
        try {
            // The conversion comes first, so text with no CP932 form leaves the field unchanged.
            name_.Insert(cp932::FromUtf8(e.text));
        } catch (const cp932::ConversionError&) {
            Fail("その文字はファイル名に使えません。");
        }
    } else if (e.Is(VK_RETURN)) {
        Accept(outcome);
    } else if (e.Is(VK_DOWN) || e.Is(VK_UP)) {
        focus_ = Part::List;
    } else if (e.kind == KeyEvent::Kind::Key) {
        name_.Key(e.key);
    }
}

void SaveDialogView::PressOnButton(const KeyEvent& e, Outcome& outcome) {
    // A space may come as a key or as text; both press the button.
    if (e.Is(VK_RETURN) || e.Is(VK_SPACE) || (e.kind == KeyEvent::Kind::Text && e.text == " ")) {
        if (focus_ == Part::Save)
            Accept(outcome);
        else
            outcome.done = true;
    } else if (e.Is(VK_LEFT) || e.Is(VK_RIGHT)) {
        focus_ = focus_ == Part::Save ? Part::Cancel : Part::Save;
    }
}

void SaveDialogView::PressInList(const KeyEvent& e, Outcome& outcome) {
    // Open puts ".." first, so the list can be empty among the roots alone. Leaving here keeps n
    // above zero for the modulo below.
    if (entries_.empty()) {
        if (e.Is(VK_BACK)) GoUp();
        return;
    }
    std::size_t n = entries_.size();
    // Moves up are held at 0 here, since the unsigned index would wrap; moves down rely on the
    // limit in Select. With 100 rows, Page Down from 95 asks for 103 and gets 99.
    if (e.Is(VK_UP))
        Select(selected_ > 0 ? selected_ - 1 : 0);
    else if (e.Is(VK_DOWN))
        Select(selected_ + 1);
    else if (e.Is(kVkPageUp))
        Select(selected_ > 8 ? selected_ - 8 : 0);
    else if (e.Is(kVkPageDown))
        Select(selected_ + 8);
    else if (e.Is(VK_HOME))
        Select(0);
    else if (e.Is(VK_END))
        Select(n - 1);
    else if (e.Is(VK_BACK))
        GoUp();
    else if (e.Is(VK_RETURN) || e.Is(VK_SPACE)) {
        Entry chosen = entries_[selected_];
        Activate(chosen, outcome);
    } else if (e.kind == KeyEvent::Kind::Text && e.text.size() == 1) {
        // A letter moves to the next entry that starts with it.
        char c = Fold(e.text[0]);
        // Starts behind the current row and comes to that row last, so repeating a letter steps
        // through its entries. With 5 rows and row 3 selected the order is 4, 0, 1, 2, 3.
        for (std::size_t step = 1; step <= n; ++step) {
            std::size_t i = (selected_ + step) % n;
            if (!entries_[i].name.empty() && Fold(entries_[i].name[0]) == c) {
                Select(i);
                break;
            }
        }
    }
}

std::optional<CellRect> SaveDialogView::Place(const CellRect& screen) const {
    int cols = std::min(screen.cols, 78), rows = std::min(screen.rows, 24);
    if (cols < 44 || rows < 14) return std::nullopt;
    return CentreIn(screen, rows, cols);
}

CursorPos SaveDialogView::Paint(Canvas& canvas, const CellRect& frame) {
    std::string title = request_.title.empty() ? FSX_SJ("名前を付けて保存") : request_.title;
    PaintWindowFrame(canvas, frame, CharsOfCp932(title), true, true);
    frame_ = frame;
    const int left = frame.col + 2, top = frame.row + 1;
    // The parts share this area: each paints from its row and moves it on for the next, so the
    // order of the calls is the layout. The focused part also sets the cursor.
    PaintArea area{left, frame.Right() - 2, top, CursorPos{top, left}};
    PaintFolderLine(canvas, area);
    PaintList(canvas, frame, area);
    PaintNameField(canvas, area);
    PaintTypeAndMessage(canvas, area);
    PaintButtons(canvas, area);
    // Painted last, to lie over the dialog and take the cursor from it.
    if (prompt_) {
        CellRect screen = canvas.Area();
        if (std::optional<CellRect> at = prompt_->Place(frame, screen))
            area.cursor = prompt_->Paint(canvas, *at);
    }
    return area.cursor;
}

void SaveDialogView::PaintFolderLine(Canvas& canvas, PaintArea& area) const {
    const int left = area.left, right = area.right, row = area.row;
    // The tail of a long folder stays visible.
    std::vector<TextChar> where = CharsOfUtf8("保存する場所: ");
    std::vector<TextChar> folder =
        folder_.empty() ? CharsOfUtf8("(ドライブとネットワーク)") : CharsOfCp932(folder_);
    int room = right - left - WidthOf(where);
    if (WidthOf(folder) > room) {
        std::vector<TextChar> tail;
        // Counts the three dots from the start. With room for 10 cells, "C:\Data\Out\" keeps its
        // last seven and shows as "...ta\Out\".
        int w = 3;
        for (auto it = folder.rbegin(); it != folder.rend() && w + it->width <= room; ++it) {
            tail.insert(tail.begin(), *it);
            w += it->width;
        }
        std::vector<TextChar> dots = CharsOfUtf8("...");
        tail.insert(tail.begin(), dots.begin(), dots.end());
        folder = tail;
    }
    int col = canvas.Put(row, left, where, Style::Face, right);
    canvas.Put(row, col, folder, Style::Face, right);
}

void SaveDialogView::PaintList(Canvas& canvas, const CellRect& frame, PaintArea& area) {
    const int left = area.left, right = area.right;
    // Seven rows are left for the rest. In a frame of 24 rows the folder line takes row 1, the
    // list 2 to 18, then name, type, message and buttons 19 to 22, between the frame's lines at 0
    // and 23.
    CellRect list{area.row + 1, left, frame.rows - 9 + 2, right - left};
    list_ = list;
    canvas.Frame(list, Style::Face);
    int visible = list.rows - 2;
    // Scrolls no further than needed to show the selected row: with 15 visible rows and top_ at 0,
    // selecting row 15 moves top_ to 1.
    if (selected_ < top_) top_ = selected_;
    if (visible > 0 && selected_ >= top_ + static_cast<std::size_t>(visible))
        top_ = selected_ - visible + 1;
    for (int i = 0; i < visible && top_ + i < entries_.size(); ++i) {
        std::size_t k = top_ + i;
        int r = list.row + 1 + i;
        bool chosen = k == selected_;
        // The selected row stays marked in the button style while another part has the focus.
        Style style = chosen && focus_ == Part::List ? Style::Selection
                      : chosen                       ? Style::Button
                                                     : Style::Face;
        if (chosen) canvas.Fill(CellRect{r, left + 1, 1, right - left - 2}, style);
        canvas.PutUtf8(r, left + 2, entries_[k].display, style, right - 1);
        if (chosen && focus_ == Part::List) area.cursor = CursorPos{r, left + 1};
    }
    if (entries_.empty())
        canvas.PutUtf8(list.row + 1, left + 2, "(なし)", Style::Disabled, right - 1);
    area.row = list.Bottom();
}

void SaveDialogView::PaintNameField(Canvas& canvas, PaintArea& area) {
    const int left = area.left, right = area.right, row = area.row;
    Label nameLabel = MakeLabel(FSX_SJ("ファイル名(&N): "));
    int col = canvas.Put(row, left, nameLabel.chars, Style::Face, right, nameLabel.mnemonic);
    // Leaves one cell on each side for the brackets; the closing one falls on right - 1.
    CellRect field{row, col + 1, 1, right - col - 2};
    nameField_ = field;
    canvas.PutUtf8(row, col, "[", Style::Face, right);
    canvas.PutUtf8(row, field.Right(), "]", Style::Face, right + 1);
    bool nameFocused = focus_ == Part::Name;
    canvas.Fill(field, nameFocused ? Style::FieldFocus : Style::Field);
    std::vector<TextChar> chars = CharsOfCp932(name_.Text());
    // The caret is a byte offset in the CP932 text, while painting counts characters, which may
    // take two bytes.
    std::size_t caret = CharIndexOf(chars, name_.Caret());
    EditView view = ScrollEdit(chars, caret, field.cols, nameScroll_, Align::Left, false);
    // Kept for the next painting, so the view scrolls on from where it was.
    nameScroll_ = view.first;
    int c = field.col;
    std::size_t selFirst = CharIndexOf(chars, name_.SelectionStart()),
                selLast = CharIndexOf(chars, name_.SelectionEnd());
    for (std::size_t i = view.first; i < view.first + view.count; ++i) {
        // The selection runs up to but not including selLast, and shows just while the field has
        // the focus.
        bool sel = nameFocused && i >= selFirst && i < selLast;
        c = canvas.Put(row, c, {chars[i]},
                       sel           ? Style::Selection
                       : nameFocused ? Style::FieldFocus
                                     : Style::Field,
                       field.Right());
    }
    if (nameFocused) area.cursor = CursorPos{row, field.col + view.caretCol};
    ++area.row;
}

void SaveDialogView::PaintTypeAndMessage(Canvas& canvas, PaintArea& area) const {
    const int left = area.left, right = area.right;
    int col = canvas.Put(area.row, left, CharsOfUtf8("ファイルの種類: "), Style::Face, right);
    canvas.PutUtf8(area.row, col, filterName_, Style::Face, right);
    ++area.row;
    if (!message_.empty()) canvas.PutUtf8(area.row, left, message_, Style::Error, right);
    // The message row is counted even when it is blank, so the buttons do not jump when a message
    // appears.
    ++area.row;
}

void SaveDialogView::PaintButtons(Canvas& canvas, PaintArea& area) {
    const int right = area.right, row = area.row;
    Label save = MakeLabel(FSX_SJ("保存(&S)"));
    std::vector<TextChar> cancel = CharsOfUtf8("キャンセル");
    int saveW = WidthOf(save.chars) + 4, cancelW = WidthOf(cancel) + 4;
    // Sets the pair against the right edge with two cells between them: for widths 11 and 14 and
    // right at 78, Save starts at 51 and Cancel at 64.
    int bcol = right - saveW - 2 - cancelW;
    auto button = [&](int at, int w, const std::vector<TextChar>& text, int mark, bool focused) {
        Style face = focused ? Style::ButtonFocus : Style::Button;
        canvas.Fill(CellRect{row, at, 1, w}, face);
        canvas.Put(row, at + 2, text, face, at + w, mark);
        if (focused) {
            canvas.PutUtf8(row, at, "[", face, at + w);
            canvas.PutUtf8(row, at + w - 1, "]", face, at + w);
            area.cursor = CursorPos{row, at + 2};
        }
    };
    saveButton_ = CellRect{row, bcol, 1, saveW};
    cancelButton_ = CellRect{row, bcol + saveW + 2, 1, cancelW};
    button(bcol, saveW, save.chars, save.mnemonic, focus_ == Part::Save);
    button(bcol + saveW + 2, cancelW, cancel, -1, focus_ == Part::Cancel);
}

}  // namespace fsx::framework::tty
