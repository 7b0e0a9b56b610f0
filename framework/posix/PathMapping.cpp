/*
 * Translates paths between the Windows form, in code page 932, and the POSIX form, using a table
 * of drives and shares that each stand for a folder. Resolve goes from Windows to POSIX by finding
 * the mapping and walking the rest of the path; ToWindows goes back by choosing the deepest mapped
 * folder that holds the path. Both read drives_ and shares_, and Resolve completes relative paths
 * from current_, which is itself kept as a Windows path. The functions that report standard
 * folders pass through ToWindows, so a place that cannot be expressed comes out as an empty
 * string. The option parsers at the end build the mappings that MapDrive and MapShare take.
 */
#include "framework/PathMapping.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "framework/AsciiText.h"
#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"

namespace fsx::platform {

namespace fs = std::filesystem;

namespace {

using fsx::framework::EqualsNoCase;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The cast keeps bytes from 0x80 up from reaching toupper as negative values, which would be
// undefined behaviour.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The path's components, split at single-byte '\' and '/' only.
std::vector<std::string> SplitComponents(std::string_view cp932) {
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(cp932[i]);
        // The second byte of a double-byte character can be 0x5C, the code of '\'. The pair 0x95
        // 0x5C is one character and must not split the name, so both bytes are copied together. A
        // lead byte with nothing after it is handled as a single byte.
        if (cp932::IsLeadByte(c) && i + 1 < cp932.size()) {
            current.push_back(cp932[i]);
            current.push_back(cp932[++i]);
            continue;
        }
        if (IsSeparator(static_cast<char>(c))) {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(static_cast<char>(c));
        }
    }
    // The last component is added even when empty: "a\" gives "a" and "", and an empty text gives
    // one empty component. Callers have to expect empty parts.
    parts.push_back(std::move(current));
    return parts;
}

// Brings both sides of a comparison to one form: absolute, with links resolved as far as the path
// exists. When that fails, the path is only tidied by its text, so there is still something to
// compare.
fs::path Normal(const fs::path& p) {
    std::error_code ec;
    fs::path absolute = fs::absolute(p, ec);
    if (ec) absolute = p;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute : canonical).lexically_normal();
}

// True when dir holds p (or is p); rest gets the components below dir.
bool Holds(const fs::path& dir, const fs::path& p, std::vector<std::string>& rest) {
    // The comparison goes component by component, not by characters, so that "/data" does not hold
    // "/database/x".
    auto d = dir.begin(), q = p.begin();
    for (; d != dir.end(); ++d, ++q) {
        if (d->empty()) continue;  // a final separator
        if (q == p.end() || *d != *q) return false;
    }
    rest.clear();
    for (; q != p.end(); ++q)
        if (!q->empty() && *q != ".") rest.push_back(q->string());
    return true;
}

// An empty folder stays empty. It means "not expressible" here, and a lone "\" would instead name
// the root of the current drive.
std::string WithBackslash(std::string folder) {
    if (!folder.empty() && !cp932::EndsWithBackslash(folder)) folder += '\\';
    return folder;
}

// A variable that is set but empty counts as unset, so the callers' defaults apply to it too.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

}  // namespace

PathMapping::PathMapping() {
    // The drive has to be in the table before the next call, because the process directory is
    // turned into a Windows path through the mappings.
    drives_.push_back(DriveMapping{'Z', fs::path("/"), 3, false});
    AdoptProcessDirectory();
}

// current_ reflects the mappings at the time of this call; MapDrive and MapShare do not recompute
// it. It stays empty when the directory cannot be read or expressed, and Resolve then refuses
// relative paths with ERROR_PATH_NOT_FOUND.
void PathMapping::AdoptProcessDirectory() {
    current_.clear();
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (!ec) current_ = ToWindows(cwd).value_or("");
}

// A letter that is already mapped has its entry replaced. The table stays sorted by letter, which
// also decides ties in ToWindows: of two drives on the same folder, the lower letter wins.
void PathMapping::MapDrive(DriveMapping drive) {
    drive.letter = Upper(drive.letter);
    for (DriveMapping& d : drives_)
        if (d.letter == drive.letter) {
            d = std::move(drive);
            return;
        }
    drives_.push_back(std::move(drive));
    std::sort(drives_.begin(), drives_.end(),
              [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
}

void PathMapping::MapShare(ShareMapping share) {
    for (ShareMapping& s : shares_)
        if (EqualsNoCase(s.server, share.server) && EqualsNoCase(s.share, share.share)) {
            s = std::move(share);
            return;
        }
    shares_.push_back(std::move(share));
}

// The pointer leads into drives_, so it must not be kept across a call of MapDrive, which may move
// the entries.
const DriveMapping* PathMapping::FindDrive(char letter) const {
    letter = Upper(letter);
    for (const DriveMapping& d : drives_)
        if (d.letter == letter) return &d;
    return nullptr;
}

const ShareMapping* PathMapping::FindShare(std::string_view server, std::string_view share) const {
    for (const ShareMapping& s : shares_)
        if (EqualsNoCase(s.server, server) && EqualsNoCase(s.share, share)) return &s;
    return nullptr;
}

// A path starting with two separators is looked up as a share, one with a letter and colon as a
// drive; anything else is completed from current_ and resolved once more. On failure path stays
// empty and error holds the Windows code. Whether the file exists is not checked here.
ResolveResult PathMapping::Resolve(std::string_view windowsPath) const {
    ResolveResult result;
    std::string_view p = windowsPath;
    std::string absolute;
    ResolvedPath r;
    fs::path base;
    std::string_view rest;
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
        std::vector<std::string> parts = SplitComponents(p.substr(2));
        if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) {
            result.error = ERROR_BAD_NETPATH;
            return result;
        }
        std::string server, share;
        // Mappings hold server and share names in UTF-8, so the code page 932 parts are converted
        // before the lookup. The root built below keeps the caller's own bytes and spelling.
        try {
            server = cp932::ToUtf8(parts[0]);
            share = cp932::ToUtf8(parts[1]);
        } catch (const cp932::ConversionError&) {
            result.error = ERROR_INVALID_NAME;
            return result;
        }
        const ShareMapping* s = FindShare(server, share);
        if (s == nullptr) {
            result.error = ERROR_BAD_NETPATH;
            return result;
        }
        base = s->directory;
        r.root = "\\\\" + parts[0] + "\\" + parts[1] + "\\";
        r.readOnly = s->readOnly;
        r.driveType = DRIVE_REMOTE;
        // This is the index of the separator after the share name. For "\\srv\pub\a" it is 2 + 3 +
        // 1 + 3 = 9, so rest starts at 10 with "a"; for "\\srv\pub" it equals the length and rest
        // is empty.
        std::size_t skip = 2 + parts[0].size() + 1 + parts[1].size();
        rest = skip < p.size() ? p.substr(skip + 1) : std::string_view();
    } else if (p.size() >= 2 && isLetter(p[0]) && p[1] == ':') {
        const DriveMapping* d = FindDrive(p[0]);
        if (d == nullptr) {
            result.error = ERROR_PATH_NOT_FOUND;
            return result;
        }
        base = d->directory;
        r.root = std::string(1, Upper(p[0])) + ":\\";
        r.readOnly = d->readOnly;
        r.driveType = d->type;
        // "C:x" is taken from the root of the drive, as is "C:\x".
        rest = p.substr(2);
    } else {
        if (current_.empty()) {
            result.error = ERROR_PATH_NOT_FOUND;
            return result;
        }
        // A single leading separator means the root of the current drive or share: with "Z:\home"
        // current, "\tmp" becomes "Z:\tmp". The root already ends in a backslash, so the path's
        // own one is dropped.
        if (!p.empty() && IsSeparator(p[0])) {
            ResolveResult here = Resolve(current_);
            if (!here.path) return here;
            absolute = here.path->root + std::string(p.substr(1));
        } else {
            // An empty path therefore resolves to the current directory itself.
            absolute = WithBackslash(current_) + std::string(p);
        }
        return Resolve(absolute);
    }
    std::vector<std::string> kept;
    for (std::string& part : SplitComponents(rest)) {
        if (part.empty() || part == ".") continue;
        // ".." is worked out on the names alone, without looking at links on disk. At the root it
        // is dropped, so "C:\a\..\..\b" becomes "C:\b".
        if (part == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(part));
    }
    // The two results grow side by side: posix in UTF-8 below the mapped folder, windows in the
    // original bytes. The root ends in a backslash, so separators go only between the kept parts.
    r.posix = base;
    r.windows = r.root;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        try {
            r.posix /= cp932::ToUtf8(kept[i]);
        } catch (const cp932::ConversionError&) {
            result.error = ERROR_INVALID_NAME;
            return result;
        }
        if (i > 0) r.windows += '\\';
        r.windows += kept[i];
    }
    r.isRoot = kept.empty();
    result.path = std::move(r);
    return result;
}

// Every mapping is tried and the longest folder that holds the path wins. With Z on "/" and C on
// "/data/c", the path "/data/c/x.txt" matches with lengths 1 and 7 and becomes "C:\x.txt".
std::optional<std::string> PathMapping::ToWindows(const fs::path& posix) const {
    fs::path p = Normal(posix);
    std::size_t bestLength = 0;
    std::optional<std::string> best;
    auto consider = [&](const fs::path& dir, const std::string& root) {
        fs::path d = Normal(dir);
        std::vector<std::string> rest;
        if (!Holds(d, p, rest)) return;
        std::size_t length = d.string().size();
        // On equal length the earlier candidate stays, so a drive is preferred to a share on the
        // same folder.
        if (best && length <= bestLength) return;
        std::string w = root;
        try {
            for (std::size_t i = 0; i < rest.size(); ++i) {
                if (i > 0) w += '\\';
                w += cp932::FromUtf8(rest[i]);
            }
        } catch (const cp932::ConversionError&) {
            // Only this candidate is given up. A deeper mapping can still succeed when the name
            // that does not convert is part of its own folder and so never appears in rest.
            return;
        }
        best = std::move(w);
        bestLength = length;
    };
    for (const DriveMapping& d : drives_) consider(d.directory, std::string(1, d.letter) + ":\\");
    for (const ShareMapping& s : shares_) {
        try {
            consider(s.directory,
                     "\\\\" + cp932::FromUtf8(s.server) + "\\" + cp932::FromUtf8(s.share) + "\\");
        } catch (const cp932::ConversionError&) {
        }
    }
    if (best && best->size() > 3 && cp932::EndsWithBackslash(*best) && best->rfind("\\\\", 0) != 0)
        best->pop_back();
    return best;
}

// An empty root asks about the current directory's drive. Otherwise the text must be a root in
// short form, such as "C:" or "C:\", or a share root of any length; "C:\." resolves to a root but
// is too long and gives DRIVE_NO_ROOT_DIR.
UINT PathMapping::DriveType(std::string_view root) const {
    if (root.empty()) {
        if (current_.empty()) return DRIVE_NO_ROOT_DIR;
        ResolveResult here = Resolve(current_);
        return here.path ? here.path->driveType : DRIVE_NO_ROOT_DIR;
    }
    ResolveResult r = Resolve(root);
    bool rootOnly =
        r.path && r.path->isRoot &&
        (root.size() <= 3 || (root.size() > 2 && IsSeparator(root[0]) && IsSeparator(root[1])));
    if (!rootOnly) return DRIVE_NO_ROOT_DIR;
    return r.path->driveType;
}

// The answer comes from the mapping's read-only flag and the presence of the folder; no write is
// tried.
bool PathMapping::RootWritable(std::string_view root) const {
    ResolveResult r = Resolve(root);
    if (!r.path) return false;
    std::error_code ec;
    return !r.path->readOnly && fs::is_directory(r.path->posix, ec);
}

bool PathMapping::SetCurrentDirectory(std::string_view windowsPath) {
    ResolveResult r = Resolve(windowsPath);
    if (!r.path) return false;
    std::error_code ec;
    if (!fs::is_directory(r.path->posix, ec)) return false;
    // Storing the resolved form keeps current_ absolute, which Resolve relies on: a relative value
    // would make it call itself without end. The directory of the process is left alone.
    current_ = r.path->windows;
    return true;
}

std::string PathMapping::TempFolder() const {
    fs::path dir = Env("TMPDIR").value_or("/tmp");
    return WithBackslash(ToWindows(dir).value_or(""));
}

std::string PathMapping::DocumentsFolder() const {
    std::optional<std::string> dir = Env("XDG_DOCUMENTS_DIR");
    if (!dir) {
        std::optional<std::string> home = Env("HOME");
        if (!home) return {};
        dir = *home + "/Documents";
    }
    return WithBackslash(ToWindows(*dir).value_or(""));
}

std::string PathMapping::ConfigFolder() const {
    std::optional<std::string> dir = Env("XDG_CONFIG_HOME");
    if (!dir) {
        std::optional<std::string> home = Env("HOME");
        if (!home) return {};
        dir = *home + "/.config";
    }
    return WithBackslash(ToWindows(fs::path(*dir) / "fsexport").value_or(""));
}

// A path set in program_ takes precedence; otherwise the kernel's link to the running executable
// is read. The result is empty when neither gives a path that can be expressed.
std::string PathMapping::ProgramPath() const {
    fs::path p = program_;
    if (p.empty()) {
        std::error_code ec;
        p = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return {};
    }
    return ToWindows(p).value_or("");
}

namespace {

// Splits "DIR[,a][,b]" from the right: the words that are options come off the end.
std::vector<std::string> TrailingWords(std::string& dir, const std::vector<std::string>& known) {
    // Words are taken from the right but inserted at the front, so they come out in the order
    // written: "/mnt/d,cdrom,ro" leaves "/mnt/d" and gives "cdrom", "ro". The first unknown word
    // ends the search, and its comma stays in the folder's name.
    std::vector<std::string> words;
    for (;;) {
        std::size_t comma = dir.rfind(',');
        if (comma == std::string::npos) break;
        std::string word = dir.substr(comma + 1);
        bool isKnown = std::find(known.begin(), known.end(), word) != known.end();
        if (!isKnown) break;
        words.insert(words.begin(), word);
        dir.erase(comma);
    }
    return words;
}

// A mapping names a folder that is there: a typo would otherwise turn every path on the drive
// into "not found" far from its cause. What remains after the known words is the folder, so a
// plain word after its last comma that leaves no folder is taken for a misspelt option
// ("O=/dir,floppy"), while a folder whose name holds a comma stays possible.
bool CheckMappedDirectory(const std::string& dir, bool drive, std::string& error) {
    std::error_code ec;
    const fs::file_status st = fs::status(fs::path(dir), ec);
    // The folder is tested before any guess at a misspelling, so an existing "/srv/a,b" is
    // accepted as it stands.
    if (fs::is_directory(st)) return true;
    const std::size_t comma = dir.rfind(',');
    if (comma != std::string::npos) {
        const std::string word = dir.substr(comma + 1);
        const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        if (plain) {
            error = drive ? "unknown drive type \"" + word +
                                "\" (fixed, removable, remote, cdrom, ramdisk, unknown, then ro)"
                          : "unknown share option \"" + word + "\" (only ro)";
            return false;
        }
    }
    error = fs::exists(st) ? dir + " is not a folder" : "no folder " + dir;
    return false;
}

// Being absolute, the mapping keeps its folder even if the process later changes directory. Links
// stay as written; Normal resolves them when paths are compared.
fs::path AbsoluteDirectory(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(dir), ec);
    return (ec ? fs::path(dir) : p).lexically_normal();
}

}  // namespace

std::string PathOptionsUsageNote() { return {}; }

// Unlike the folder methods of PathMapping, this returns a POSIX path with a final slash and does
// not go through the mappings. The caller supplies the lookup of variables.
std::string DataFolder(const std::function<std::optional<std::string>(const char* name)>& env) {
    if (auto data = env("XDG_DATA_HOME"); data && !data->empty()) return *data + "/fsexport/";
    return env("HOME").value_or("") + "/.local/share/fsexport/";
}

// These texts are for display and are not expanded. They repeat the rules of DataFolder,
// ConfigFolder and DocumentsFolder, so a change there has to be made here too.
DefaultFolderNames DefaultFolderUsage() {
    return {"${XDG_DATA_HOME:-~/.local/share}/fsexport/", "${XDG_CONFIG_HOME:-~/.config}/fsexport/",
            "${XDG_DOCUMENTS_DIR:-~/Documents}"};
}

std::optional<DriveMapping> ParseDriveOption(std::string_view entry, std::string& error) {
    const std::string quoted = "\"" + std::string(entry) + "\"";
    if (entry.size() < 2 || entry[1] != '=') {
        error = "a drive is given as L=DIR[,TYPE][,ro]: " + quoted;
        return std::nullopt;
    }
    const char letter = Upper(entry[0]);
    if (letter < 'A' || letter > 'Z') {
        error = "a drive letter is one of A to Z: " + quoted;
        return std::nullopt;
    }
    DriveMapping d;
    d.letter = letter;
    std::string dir(entry.substr(2));
    static const std::vector<std::string> kWords = {"fixed",   "removable", "remote", "cdrom",
                                                    "ramdisk", "unknown",   "ro"};
    std::vector<std::string> words = TrailingWords(dir, kWords);
    // The type may only be the first word and "ro" only the last. "ro,fixed" fails at "ro", and
    // "fixed,remote" fails at its second word; with no type word, d.type keeps its default.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "ro") {
            if (i + 1 != words.size() || d.readOnly) {
                error = "\"ro\" comes last in " + quoted;
                return std::nullopt;
            }
            d.readOnly = true;
        } else {
            if (i != 0) {
                error = "one drive type in " + quoted;
                return std::nullopt;
            }
            d.type = w == "fixed"       ? DRIVE_FIXED
                     : w == "removable" ? DRIVE_REMOVABLE
                     : w == "remote"    ? DRIVE_REMOTE
                     : w == "cdrom"     ? DRIVE_CDROM
                     : w == "ramdisk"   ? DRIVE_RAMDISK
                                        : DRIVE_UNKNOWN;
        }
    }
    // An entry such as "C=,ro" gets here with nothing left once its words are removed. Checking
    // now gives a clearer message than a missing folder without a name.
    if (dir.empty()) {
        error = "the drive " + std::string(1, d.letter) + ": needs a directory";
        return std::nullopt;
    }
    if (!CheckMappedDirectory(dir, true, error)) return std::nullopt;
    d.directory = AbsoluteDirectory(dir);
    return d;
}

std::optional<ShareMapping> ParseShareOption(std::string_view entry, std::string& error) {
    auto bad = [&] {
        error = "a share is given as \\\\SERVER\\SHARE=DIR[,ro]: \"" + std::string(entry) + "\"";
        return std::nullopt;
    };
    if (entry.size() < 2 || entry[0] != '\\' || entry[1] != '\\') return bad();
    std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) return bad();
    // The entry starts with two backslashes, so equals is at least 2 and the subtraction cannot
    // wrap. The first '=' ends the name; later ones belong to the folder.
    std::string_view name = entry.substr(2, equals - 2);
    std::size_t slash = name.find('\\');
    // Exactly two non-empty names are accepted: "\\srv=/d", "\\srv\=/d" and "\\srv\pub\sub=/d" are
    // all refused.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= name.size() ||
        name.find('\\', slash + 1) != std::string_view::npos)
        return bad();
    ShareMapping s;
    s.server = std::string(name.substr(0, slash));
    s.share = std::string(name.substr(slash + 1));
    std::string dir(entry.substr(equals + 1));
    std::vector<std::string> words = TrailingWords(dir, {"ro"});
    // "ro" is the only known word, so more than one word means it was repeated.
    if (words.size() > 1) return bad();
    s.readOnly = !words.empty();
    if (dir.empty()) return bad();
    if (!CheckMappedDirectory(dir, false, error)) return std::nullopt;
    s.directory = AbsoluteDirectory(dir);
    return s;
}

}  // namespace fsx::platform
