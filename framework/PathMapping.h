// Windows paths on the POSIX file system: drive letters and network shares mapped onto
// directories, as Windows compatibility layers do.
//
// Principles:
// - A drive letter maps to a directory with a drive type (DRIVE_FIXED by default) and may be
//   read-only; an unmapped letter has type DRIVE_NO_ROOT_DIR. Z: maps to / unless mapped
//   otherwise. A share \\SERVER\SHARE maps to a directory and may be read-only; an unmapped
//   share is not accessible. Letters, servers and shares match without regard to case.
// - A Windows path (code page 932) is decoded first, so that a second byte 0x5C stays inside
//   its character; '\' and '/' separate; "." and ".." are resolved within the path and never
//   climb above its root; "C:x" is taken from the root of C:, "\x" from the root of the current
//   directory, "x" from the current directory.
// - The way back (current directory, program path, temporary folder) takes the longest mapped
//   directory that holds the POSIX path.
// - POSIX paths are UTF-8.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/WinTypes.h"

namespace fsx::platform {

struct DriveMapping {
    char letter = 'Z';  // upper case
    std::filesystem::path directory;
    UINT type = 3;  // DRIVE_FIXED
    bool readOnly = false;
};

struct ShareMapping {
    std::string server;  // UTF-8, as given
    std::string share;
    std::filesystem::path directory;
    bool readOnly = false;
};

// A Windows path taken apart.
struct ResolvedPath {
    std::filesystem::path posix;  // the mapped POSIX path
    std::string windows;          // the full Windows path, normalised (code page 932)
    std::string root;             // "C:\" or "\\SERVER\SHARE\" as written (code page 932)
    bool isRoot = false;          // the path names its root
    bool readOnly = false;        // on a drive or share mapped read-only
    UINT driveType = 0;           // DRIVE_* of the root (DRIVE_REMOTE for shares)
};

struct ResolveResult {
    std::optional<ResolvedPath> path;
    DWORD error = 0;  // ERROR_PATH_NOT_FOUND (no such drive), ERROR_BAD_NETPATH, ERROR_INVALID_NAME
};

class PathMapping {
  public:
    // Z: on /, the current directory from the process's.
    PathMapping();

    // A later mapping of the same letter or share replaces the earlier one.
    void MapDrive(DriveMapping drive);
    void MapShare(ShareMapping share);
    const DriveMapping* FindDrive(char letter) const;
    const ShareMapping* FindShare(std::string_view server, std::string_view share) const;
    const std::vector<DriveMapping>& Drives() const { return drives_; }
    const std::vector<ShareMapping>& Shares() const { return shares_; }

    ResolveResult Resolve(std::string_view windowsPath) const;
    // The Windows form of an absolute POSIX path (code page 932), or nothing when no mapped
    // directory holds it or it cannot be written in code page 932.
    std::optional<std::string> ToWindows(const std::filesystem::path& posix) const;
    // DRIVE_* of a root given as "C:", "C:\", "\\server\share\" (empty: the current one's).
    UINT DriveType(std::string_view root) const;
    // True when the root's mapped directory exists and the mapping is not read-only.
    bool RootWritable(std::string_view root) const;

    // The current directory, Windows form without final backslash (a root keeps its
    // backslash); empty when the process's directory lies outside every mapping.
    const std::string& CurrentDirectory() const { return current_; }
    // False (nothing changes) when the path does not name an existing directory.
    bool SetCurrentDirectory(std::string_view windowsPath);
    // The current directory becomes the process's directory in this mapping (empty when it
    // lies outside every mapped directory).
    void AdoptProcessDirectory();

    // Folders in Windows form with a final backslash, or empty when not mappable (on Windows:
    // when the system names none).
    //   TempFolder       POSIX $TMPDIR, else /tmp;                       Windows GetTempPathA
    //   DocumentsFolder  POSIX $XDG_DOCUMENTS_DIR, else $HOME/Documents;  Windows the user's
    //                    documents folder (CSIDL_PERSONAL)
    //   ConfigFolder     POSIX ${XDG_CONFIG_HOME:-$HOME/.config}/fsexport; Windows fsexport in
    //                    the application-data folder (CSIDL_APPDATA)
    std::string TempFolder() const;
    std::string DocumentsFolder() const;
    std::string ConfigFolder() const;
    // The executable's path in Windows form (from /proc/self/exe unless set).
    std::string ProgramPath() const;
    void SetProgramPath(std::filesystem::path posix) { program_ = std::move(posix); }

  private:
    std::vector<DriveMapping> drives_;
    std::vector<ShareMapping> shares_;
    std::string current_;
    std::filesystem::path program_;
};

// The mapping of the process (RunApplication sets it up from the options).
PathMapping& Paths();

// Replaces the process's mapping while alive (tests).
class ScopedPathMapping {
  public:
    explicit ScopedPathMapping(PathMapping mapping);
    ~ScopedPathMapping();
    ScopedPathMapping(const ScopedPathMapping&) = delete;
    ScopedPathMapping& operator=(const ScopedPathMapping&) = delete;
    PathMapping& Get();

  private:
    PathMapping* previous_;
};

// What the usage text adds below --drive and --share on this platform (empty where they work).
std::string PathOptionsUsageNote();

// The folder of the program's own data, where the company store lies unless the options name
// another: a path as the options take them (UTF-8; on Windows in Windows form) with a final
// separator. POSIX ${XDG_DATA_HOME:-$HOME/.local/share}/fsexport/ from env; Windows fsexport\ in
// the application-data folder (CSIDL_APPDATA; env is not asked), empty when the system names
// none.
std::string DataFolder(const std::function<std::optional<std::string>(const char* name)>& env);

// How the usage text names the default folders on this platform.
struct DefaultFolderNames {
    std::string data;       // DataFolder, with its final separator
    std::string settings;   // ConfigFolder, with its final separator
    std::string documents;  // DocumentsFolder, without
};
DefaultFolderNames DefaultFolderUsage();

// "L=DIR[,TYPE][,ro]" (TYPE fixed, removable, remote, cdrom, ramdisk, unknown) and
// "\\SERVER\SHARE=DIR[,ro]"; a relative DIR is taken from the process's directory. Nothing,
// with a reason in error, when the entry is malformed: a letter outside A-Z, an unknown word
// after the folder, or a DIR that is not an existing folder.
std::optional<DriveMapping> ParseDriveOption(std::string_view entry, std::string& error);
std::optional<ShareMapping> ParseShareOption(std::string_view entry, std::string& error);

}  // namespace fsx::platform
