// Windows paths on Windows: real, so nothing is mapped. Resolve takes a path apart with the
// system's own full-path rules; the "POSIX" side of a resolved path is the same file as a
// std::filesystem path. --drive and --share do not exist here.
#include "framework/PathMapping.h"

#include <algorithm>
#include <cctype>

#include "framework/cp932/Cp932.h"
#include "framework/win32/Api.h"

namespace fsx::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;
constexpr std::uint32_t kDirectory = 0x10;
constexpr std::uint32_t kReadOnly = 0x01;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorInvalidName = 123;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameText(std::string_view a, std::string_view b) {
    // The casts matter: toupper is undefined for negative values, which bytes above 127 can be as
    // plain char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The root of a full path: "C:\" or "\\server\share\" (stepping over double-byte characters).
std::string RootOf(const std::string& full) {
    // After a lead byte the second byte belongs to the same character and is no drive colon.
    if (full.size() >= 2 && full[1] == ':' &&
        !cp932::IsLeadByte(static_cast<unsigned char>(full[0]))) {
        return full.substr(0, 2) + "\\";
    }
    if (full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1])) {
        // For "\\srv\data\x.txt" the backslashes are found at 5 and 10, so the first 11
        // characters, "\\srv\data\", are the root. A path that ends sooner is its own root, with a
        // backslash added.
        std::size_t server = cp932::FindChar(full, '\\', 2);
        if (server == std::string::npos) return full + "\\";
        std::size_t share = cp932::FindChar(full, '\\', server + 1);
        return share == std::string::npos ? full + "\\" : full.substr(0, share + 1);
    }
    // Neither a drive nor a share: Resolve refuses the path as an invalid name.
    return {};
}

// An empty folder stays empty; a lone backslash would name the root of the current drive.
std::string WithBackslash(std::string folder) {
    if (!folder.empty() && !cp932::EndsWithBackslash(folder)) folder += '\\';
    return folder;
}

// fsexport\ in the application-data folder (code page 932), empty when the system names none:
// the settings folder and the default store's folder.
std::string ProgramDataFolder() {
    const std::string appData = win32::FolderPath(win32::kAppData).value_or("");
    return appData.empty() ? std::string() : WithBackslash(appData) + "fsexport\\";
}

}  // namespace

PathMapping::PathMapping() { AdoptProcessDirectory(); }

// Mappings are kept for FindDrive and FindShare, but Resolve does not consult them.
void PathMapping::MapDrive(DriveMapping drive) { drives_.push_back(std::move(drive)); }
void PathMapping::MapShare(ShareMapping share) { shares_.push_back(std::move(share)); }

const DriveMapping* PathMapping::FindDrive(char letter) const {
    for (const DriveMapping& d : drives_)
        if (std::toupper(static_cast<unsigned char>(d.letter)) ==
            std::toupper(static_cast<unsigned char>(letter)))
            return &d;
    return nullptr;
}

const ShareMapping* PathMapping::FindShare(std::string_view server, std::string_view share) const {
    for (const ShareMapping& s : shares_)
        if (SameText(s.server, server) && SameText(s.share, share)) return &s;
    return nullptr;
}

ResolveResult PathMapping::Resolve(std::string_view windowsPath) const {
    ResolveResult result;
    const std::string path(windowsPath);
    // A zero byte inside would end the C string early, and a shorter path than the one given would
    // be resolved.
    if (path.empty() || path.find('\0') != std::string::npos) {
        result.error = path.empty() ? kErrorPathNotFound : kErrorInvalidName;
        return result;
    }
    std::optional<std::string> full = win32::FullPath(path.c_str());
    if (!full) {
        result.error = win32::LastError();
        return result;
    }
    ResolvedPath r;
    r.windows = *full;
    r.root = RootOf(*full);
    if (r.root.empty()) {
        result.error = kErrorInvalidName;
        return result;
    }
    // Compared by size with "less or equal" because RootOf may add a backslash: "\\srv\data" has
    // 10 characters, its root 11, and it is still a root.
    r.isRoot = r.windows.size() <= r.root.size();
    r.driveType = win32::DriveType(r.root.c_str());
    // Types 0 and 1 are reported as a path not found, so a resolved path carries a type of 2 or
    // more.
    if (r.driveType <= 1) {
        result.error = kErrorPathNotFound;
        return result;
    }
    try {
        // Goes through UTF-8 and u8string so that the path is not read in whatever code page the
        // process has.
        const std::string utf8 = cp932::ToUtf8(r.windows);
        r.posix = fs::path(std::u8string(utf8.begin(), utf8.end()));
    } catch (const cp932::ConversionError&) {
        result.error = kErrorInvalidName;
        return result;
    }
    // Set only here, after each check has passed; the early returns carry an error and no path.
    result.path = std::move(r);
    return result;
}

std::optional<std::string> PathMapping::ToWindows(const fs::path& posix) const {
    try {
        const std::u8string u8 = posix.u8string();
        return cp932::FromUtf8(std::string(u8.begin(), u8.end()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

UINT PathMapping::DriveType(std::string_view root) const {
    // An empty root is handed on as null; the lines below would turn it into "\".
    if (root.empty()) return win32::DriveType(nullptr);
    std::string r(root);
    if (!cp932::EndsWithBackslash(r)) r += '\\';
    return win32::DriveType(r.c_str());
}

bool PathMapping::RootWritable(std::string_view root) const {
    std::string r(root);
    if (!cp932::EndsWithBackslash(r)) r += '\\';
    const std::uint32_t a = win32::FileAttributes(r.c_str());
    // Judged by attributes alone: the root must exist, be a directory and not be marked read-only.
    // No write is tried, so a later write can still be refused.
    return a != kInvalidAttributes && (a & kDirectory) != 0 && (a & kReadOnly) == 0;
}

bool PathMapping::SetCurrentDirectory(std::string_view windowsPath) {
    const std::string path(windowsPath);
    if (!win32::ChangeDirectory(path.c_str())) return false;
    // Read back from the system, not copied from the argument, which may be relative. A failed
    // change returns earlier and leaves current_ as it was.
    AdoptProcessDirectory();
    return true;
}

void PathMapping::AdoptProcessDirectory() { current_ = win32::CurrentDirectory().value_or(""); }

std::string PathMapping::TempFolder() const {
    return WithBackslash(win32::TempPath().value_or(""));
}
std::string PathMapping::DocumentsFolder() const {
    return WithBackslash(win32::FolderPath(win32::kPersonal).value_or(""));
}
std::string PathMapping::ConfigFolder() const { return ProgramDataFolder(); }

std::string PathMapping::ProgramPath() const {
    // A program path that was set wins over the running module's own name.
    if (!program_.empty()) return ToWindows(program_).value_or("");
    return win32::ModuleFileName().value_or("");
}

std::string PathOptionsUsageNote() {
    return "                                   (neither exists on Windows: paths name the real\n"
           "                                   drives and shares)\n";
}

std::string DataFolder(const std::function<std::optional<std::string>(const char* name)>&) {
    try {
        return cp932::ToUtf8(ProgramDataFolder());
    } catch (const cp932::ConversionError&) {
        return {};
    }
}

DefaultFolderNames DefaultFolderUsage() {
    return {"%APPDATA%\\fsexport\\", "%APPDATA%\\fsexport\\", "the user's Documents folder"};
}

// Refuses any value, so the caller gets a message and the option is not silently ignored.
std::optional<DriveMapping> ParseDriveOption(std::string_view, std::string& error) {
    error = "drives are not mapped on Windows: paths name the real drives";
    return std::nullopt;
}

std::optional<ShareMapping> ParseShareOption(std::string_view, std::string& error) {
    error = "shares are not mapped on Windows: paths name the real shares";
    return std::nullopt;
}

}  // namespace fsx::platform
