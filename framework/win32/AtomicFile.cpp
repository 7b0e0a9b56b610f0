// Replacing a file whole on Windows: the new file is made beside the old one under a name that
// nothing held (CREATE_NEW, shared with nobody, so that no one else can open or remove it while
// it is written), flushed, and put in place by MoveFileExA(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH). A file with more than one hard link is written in place. Locked
// updates hold LockFileEx on the ".lock" file beside the file.
//
// The file's own opens here (the look at its links, the reads) share it with everyone, renames
// included; a rename that finds the file opened by another all the same (a reader, another
// writer's look) is tried again for a while, since such opens last a moment.
#include "framework/AtomicFile.h"

#include <chrono>
#include <random>
#include <thread>

#include "framework/PathMapping.h"
#include "framework/PlatformCommon.h"
#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"
#include "framework/win32/Api.h"

namespace fsx::platform {

namespace {

namespace api = fsx::win32;

// New files are named prefix, process number, dash, random part, suffix, as in
// "~FsExport-1234-k3x9q0zab7.tmp". RemoveDeadReplacementFiles repeats the prefix and suffix in its
// search pattern, so a change here must be made there too, or leftovers are no longer found.
constexpr std::string_view kNamePrefix = "~FsExport-";
constexpr std::string_view kNameSuffix = ".tmp";
// Only a name that is already taken uses up an attempt; another error ends Begin at once.
constexpr int kNameAttempts = 100;
// How long a rename waits for others' opens of the file to end.
constexpr std::chrono::milliseconds kRenameWait{2000};
// Sharing deletion as well lets another process rename over the file or remove it while it is open
// here.
constexpr std::uint32_t kShareAll = api::kShareRead | api::kShareWrite | api::kShareDelete;

// The function-local static exists from its first use, so a source can be set whatever the order
// in which static objects are built. While it is empty, RandomPart makes its own names.
std::function<std::string()>& NameSource() {
    static std::function<std::string()> source;
    return source;
}

// The part must be made of a-z and 0-9 alone. IsReplacementName accepts nothing else, so a set
// source that gives "A1" would make files that the sweep of dead ones passes over.
std::string RandomPart() {
    if (NameSource()) return NameSource()();
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string part;
    // sizeof counts the closing NUL, so one is taken off: 36 characters to choose from.
    for (int i = 0; i < 10; ++i) part += kAlphabet[device() % (sizeof kAlphabet - 1)];
    return part;
}

// The code page 932 form of a path that Resolve gave.
std::string WindowsOf(const std::filesystem::path& path) {
    // Throws cp932::ConversionError for a character that code page 932 lacks; Begin turns that
    // into ERROR_INVALID_NAME.
    const std::u8string u8 = path.u8string();
    return cp932::FromUtf8(std::string(u8.begin(), u8.end()));
}

// Keeps the backslash, so a name can be appended directly: "C:\a\b.txt" gives "C:\a\", and a bare
// "b.txt" gives ".\". The search must know code page 932, where the second byte of a two-byte
// character can have the value of a backslash.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = cp932::FindLastChar(path, '\\');
    return slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
}

std::string Describe(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
            return "the file does not exist";
        case ERROR_PATH_NOT_FOUND:
            return "the folder does not exist";
        case ERROR_ACCESS_DENIED:
            return "access is denied";
        case ERROR_WRITE_PROTECT:
            return "the drive is read-only";
        case ERROR_SHARING_VIOLATION:
            return "the file is in use";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "the disk is full";
        case ERROR_FILENAME_EXCED_RANGE:
            return "the path is too long";
        default:
            return "Windows error " + std::to_string(code);
    }
}

// Whether the name is one of a replacement's new files.
bool IsReplacementName(std::string_view name) {
    // The length test comes first because the last substr would otherwise start before the name.
    // With 10 and 4 characters of prefix and suffix, "~FsExport-.tmp" (14) is refused for having
    // nothing between them.
    if (name.size() <= kNamePrefix.size() + kNameSuffix.size() ||
        name.substr(0, kNamePrefix.size()) != kNamePrefix ||
        name.substr(name.size() - kNameSuffix.size()) != kNameSuffix) {
        return false;
    }
    name.remove_prefix(kNamePrefix.size());
    name.remove_suffix(kNameSuffix.size());
    const std::size_t dash = name.find('-');
    // One to ten digits must stand before the dash, as the largest 32-bit process number has ten,
    // and at least one character after it. A second dash fails in the last loop.
    if (dash == 0 || dash == std::string_view::npos || dash > 10 || dash + 1 == name.size())
        return false;
    for (char c : name.substr(0, dash))
        if (c < '0' || c > '9') return false;
    for (char c : name.substr(dash + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Reads from the handle's current position in pieces of 64 KiB until a read gives no bytes. A
// failure on the way discards what was read, so a caller never takes part of a file for the whole.
// The handle stays the caller's to close.
std::optional<std::string> ReadAll(api::Handle h) {
    std::string content;
    std::string buffer(1 << 16, '\0');
    for (;;) {
        std::uint32_t n = 0;
        if (!api::Read(h, buffer.data(), static_cast<std::uint32_t>(buffer.size()), n))
            return std::nullopt;
        if (n == 0) return content;
        content.append(buffer.data(), n);
    }
}

// Opens a regular file for reading; the invalid handle with the error in code otherwise
// (ERROR_INVALID_PARAMETER for a pipe or device).
api::Handle OpenRegular(const std::string& path, DWORD& code) {
    api::Handle h =
        api::OpenFile(path.c_str(), api::kRead, kShareAll, api::Disposition::openExisting);
    if (h == api::InvalidHandle()) {
        code = api::LastError();
        return h;
    }
    api::FileInfo info;
    // The type can only be asked of an open handle, so a pipe or device is opened first and closed
    // again here.
    if (!api::Info(h, info) || !info.disk || (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        api::Close(h);
        code = ERROR_INVALID_PARAMETER;
        return api::InvalidHandle();
    }
    return h;
}

}  // namespace

// An uncommitted replacement leaves the old file as it was and removes the new one. After a
// successful Commit there is nothing left to do. A file written in place is only closed and keeps
// whatever had been written.
FileReplacement::~FileReplacement() { Abandon(); }

// Returns false in every case, so that callers can fail in one return statement. errno_ holds a
// Win32 error code here, not a C errno value.
bool FileReplacement::Fail(int error, std::string& text) {
    errno_ = error;
    text = Describe(static_cast<DWORD>(error));
    return false;
}

bool FileReplacement::Begin(const std::filesystem::path& path, std::string& error) {
    // Drops an unfinished earlier replacement, so one object can be used again. It also leaves
    // temporary_ empty, which the in-place path below relies on.
    Abandon();
    synced_ = false;
    std::string target;
    try {
        target = WindowsOf(path);
    } catch (const cp932::ConversionError&) {
        return Fail(ERROR_INVALID_NAME, error);
    }
    // The full path, with backslashes alone: the new file goes into the file's own folder,
    // whatever separators the caller used, and a path that the rename could not take fails now.
    const std::optional<std::string> full = api::FullPath(target.c_str());
    if (!full) return Fail(static_cast<int>(api::LastError()), error);
    target = *full;
    // MAX_PATH (260) counts the closing NUL, so the longest path accepted has 259 bytes.
    if (target.size() >= MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE, error);
    const std::string folder = FolderOf(target);
    const DWORD folderAttributes = api::FileAttributes(folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES ||
        (folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Fail(ERROR_PATH_NOT_FOUND, error);
    }
    const std::string utf8Target = cp932::ToUtf8(target);
    target_ = std::filesystem::path(std::u8string(utf8Target.begin(), utf8Target.end()));
    inPlace_ = false;
    const DWORD attributes = api::FileAttributes(target.c_str());
    existed_ = attributes != INVALID_FILE_ATTRIBUTES;
    // The rename could not replace a folder or a read-only file; refusing now spares the caller
    // writing everything first.
    if (existed_ && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return Fail(ERROR_ACCESS_DENIED, error);
    }
    if (existed_) {
        // Asking for write access tests the caller's right to change the file before anything is
        // made. The same handle tells the number of links and, for a linked file, becomes the one
        // written to.
        api::Handle h = api::OpenFile(target.c_str(), api::kRead | api::kWrite, kShareAll,
                                      api::Disposition::openExisting);
        if (h == api::InvalidHandle()) return Fail(static_cast<int>(api::LastError()), error);
        api::FileInfo info;
        if (!api::Info(h, info) || !info.disk) {
            api::Close(h);
            return Fail(ERROR_ACCESS_DENIED, error);
        }
        // A rename would give the new content to this name alone and leave the other links on the
        // old file. So the file is emptied and written directly; from here on its old content is
        // gone, and Abandon cannot bring it back.
        if (info.links > 1) {
            if (!api::Truncate(h, 0)) {
                const auto code = static_cast<int>(api::LastError());
                api::Close(h);
                return Fail(code, error);
            }
            inPlace_ = true;
            fd_ = api::DescriptorOf(h);
            return fd_ >= 0 || Fail(ERROR_NOT_ENOUGH_MEMORY, error);
        }
        api::Close(h);
    }
    RemoveDeadReplacementFiles(target_.parent_path());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = folder + std::string(kNamePrefix) +
                                 std::to_string(api::ProcessId()) + "-" + RandomPart() +
                                 std::string(kNameSuffix);
        // Share mode 0 also marks the file as live: until it is closed, another process's sweep
        // cannot remove it.
        api::Handle h =
            api::OpenFile(name.c_str(), api::kRead | api::kWrite, 0, api::Disposition::createNew);
        if (h == api::InvalidHandle()) {
            const DWORD code = api::LastError();
            // Only a name collision is worth another random part; a full disk or a denied folder
            // would fail the same way each time.
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            return Fail(static_cast<int>(code), error);
        }
        fd_ = api::DescriptorOf(h);
        if (fd_ < 0) {
            // The descriptor did not take the handle over, so it is closed here, and before the
            // removal, which an open handle shared with nobody would block.
            api::Close(h);
            api::RemoveFile(name.c_str());
            return Fail(ERROR_NOT_ENOUGH_MEMORY, error);
        }
        const std::string utf8 = cp932::ToUtf8(name);
        // From here on Abandon removes the file, so this is set only once the file exists and has
        // its descriptor.
        temporary_ = std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
        return true;
    }
    return Fail(ERROR_FILE_EXISTS, error);
}

bool FileReplacement::Write(std::string_view bytes, std::string& error) {
    if (fd_ < 0) return Fail(ERROR_INVALID_PARAMETER, error);
    // New bytes make an earlier Sync stale, so Commit will flush again.
    synced_ = false;
    while (!bytes.empty()) {
        std::uint32_t n = 0;
        // At most 1 MiB goes out at a time, and only what was really written is taken off, so a
        // short write continues where it stopped. 2.5 MiB takes at least three writes.
        const auto chunk =
            static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!api::Write(api::HandleOf(fd_), bytes.data(), chunk, n) || n == 0) {
            return Fail(static_cast<int>(api::LastError()), error);
        }
        bytes.remove_prefix(n);
    }
    return true;
}

bool FileReplacement::Sync(std::string& error) {
    if (fd_ < 0) return Fail(ERROR_INVALID_PARAMETER, error);
    if (!api::Flush(api::HandleOf(fd_))) return Fail(static_cast<int>(api::LastError()), error);
    synced_ = true;
    return true;
}

bool FileReplacement::Commit(std::string& error) {
    if (fd_ < 0) return Fail(ERROR_INVALID_PARAMETER, error);
    const bool flushed = synced_ || api::Flush(api::HandleOf(fd_));
    // Read before the descriptor is closed, as closing may change the last error. It is used only
    // when the flush failed.
    const DWORD flushError = api::LastError();
    const bool closed = api::CloseDescriptor(fd_);
    // Cleared even if closing failed, so that Abandon does not close the same descriptor twice.
    fd_ = -1;
    if (!flushed || !closed) {
        Abandon();
        return Fail(static_cast<int>(flushed ? ERROR_ACCESS_DENIED : flushError), error);
    }
    if (inPlace_) return true;
    const std::string from = WindowsOf(temporary_);
    const std::string to = WindowsOf(target_);
    const auto deadline = std::chrono::steady_clock::now() + kRenameWait;
    // Tried at least once, then every 5 ms until kRenameWait has passed. Access denied can also be
    // lasting, in which case the failure is reported only after those two seconds. Other errors
    // end the loop at once.
    while (!api::Rename(from.c_str(), to.c_str(),
                        api::kMoveReplaceExisting | api::kMoveWriteThrough)) {
        const DWORD code = api::LastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) ||
            std::chrono::steady_clock::now() >= deadline) {
            Abandon();
            return Fail(static_cast<int>(code), error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The name is gone after the rename; clearing it keeps Abandon from removing a later file of
    // that name.
    temporary_.clear();
    return true;
}

// Closes before removing, since the new file is shared with nobody while open. It may be called
// repeatedly: each part clears its own mark.
void FileReplacement::Abandon() {
    if (fd_ >= 0) {
        api::CloseDescriptor(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        api::RemoveFile(WindowsOf(temporary_).c_str());
        temporary_.clear();
    }
}

// The first step that fails ends the chain with its error text, and the destructor then cleans up.
bool ReplacePosixFileWhole(const std::filesystem::path& path, std::string_view bytes,
                           std::string& error) {
    FileReplacement replacement;
    return replacement.Begin(path, error) && replacement.Write(bytes, error) &&
           replacement.Commit(error);
}

bool ReplaceFileWhole(std::string_view windowsPath, std::string_view bytes, std::string& error) {
    DWORD code = 0;
    const std::optional<std::filesystem::path> path = WritablePath(windowsPath, code, error);
    return path && ReplacePosixFileWhole(*path, bytes, error);
}

bool UpdateFileWhole(std::string_view windowsPath, const FileUpdate& update,
                     std::chrono::milliseconds lockTimeout, std::string& error) {
    DWORD code = 0;
    const std::optional<std::filesystem::path> path = WritablePath(windowsPath, code, error);
    if (!path) return false;
    const std::string target = WindowsOf(*path);
    // The lock is on a neighbour because the rename puts another file in the target's place, and a
    // lock on the target would stay with the old one. The lock file is not removed afterwards. It
    // holds back only callers of this function; ReplaceFileWhole does not take it.
    const std::string lockName = target + ".lock";
    api::Handle lock = api::OpenFile(lockName.c_str(), api::kRead | api::kWrite,
                                     api::kShareRead | api::kShareWrite | api::kShareDelete,
                                     api::Disposition::openAlways);
    if (lock == api::InvalidHandle()) {
        error = Describe(api::LastError());
        return false;
    }
    // Closing the handle also releases the lock, on each return below. The lock is thus held from
    // the read through update to the rename, so two updates cannot both start from the same old
    // content.
    struct Closer {
        api::Handle h;
        ~Closer() { api::Close(h); }
    } closer{lock};
    const auto deadline = std::chrono::steady_clock::now() + lockTimeout;
    // Polled, because a waiting lock call would know no time limit. A timeout of 0 still makes one
    // attempt.
    while (!api::Lock(lock, false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            error = "the file is locked by another process";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::optional<std::string> old;
    DWORD openError = 0;
    api::Handle h = OpenRegular(target, openError);
    if (h != api::InvalidHandle()) {
        old = ReadAll(h);
        api::Close(h);
        if (!old) {
            error = "the file cannot be read";
            return false;
        }
    } else if (openError != ERROR_FILE_NOT_FOUND) {
        // Only a missing file counts as a fresh start. Other failures stop here, or update would
        // take an unreadable file for a missing one and its content would be replaced.
        error = openError == ERROR_INVALID_PARAMETER ? "not a regular file" : Describe(openError);
        return false;
    }
    // update gets null for a missing file but a pointer to an empty string for an empty one. When
    // it returns nothing, the file is left alone and the call answers false.
    const std::optional<std::string> updated = update(old ? &*old : nullptr);
    if (!updated) {
        error = "nothing to change";
        return false;
    }
    return ReplacePosixFileWhole(*path, *updated, error);
}

// Takes no lock. A missing file, a pipe or device and a failed read all give nothing, so the
// caller cannot tell them apart.
std::optional<std::string> ReadRegularFile(std::string_view windowsPath) {
    ResolveResult r = Paths().Resolve(windowsPath);
    if (!r.path) return std::nullopt;
    DWORD code = 0;
    api::Handle h = OpenRegular(r.path->windows, code);
    if (h == api::InvalidHandle()) return std::nullopt;
    std::optional<std::string> content = ReadAll(h);
    api::Close(h);
    return content;
}

// A writer's file stays while a process of its number runs (between its writing and its rename
// the file is not open), and while the file is open: a writer holds its new file open, shared
// with nobody, so that its removal fails. What can be removed then belongs to a writer that is
// gone.
void RemoveDeadReplacementFiles(const std::filesystem::path& folder) {
    std::string windows;
    try {
        windows = folder.empty() ? std::string(".") : WindowsOf(folder);
    } catch (const cp932::ConversionError&) {
        return;
    }
    // Asked of the code page 932 text rather than the last byte, which may be the second half of a
    // character.
    if (!cp932::EndsWithBackslash(windows)) windows += '\\';
    struct Context {
        std::string folder;
    } context{windows};
    api::ListFiles(
        windows, "~FsExport-*.tmp",
        [](const std::string& name, void* c) {
            // The pattern is wider than the names made here: "~FsExport-notes.tmp" matches it but
            // is no replacement's file and must stay.
            if (!IsReplacementName(name)) return;
            // In "~FsExport-1234-ab.tmp" the number starts at 10 and the next dash is at 14, which
            // gives the four characters "1234".
            const std::string_view number = std::string_view(name).substr(
                kNamePrefix.size(), name.find('-', kNamePrefix.size()) - kNamePrefix.size());
            std::uint32_t pid = 0;
            for (char digit : number) pid = pid * 10 + static_cast<std::uint32_t>(digit - '0');
            // This process's own files are kept too, since it runs. A number since given to
            // another process only puts the removal off to a later sweep.
            if (api::ProcessRuns(pid)) return;
            const std::string full = static_cast<Context*>(c)->folder + name;
            // The result is ignored: a file that cannot be removed does not stop the replacement
            // that started the sweep.
            api::RemoveFile(full.c_str());
        },
        &context);
}

// Has no effect here: Begin gives each new file a name, which the rename needs.
void UseUnnamedReplacementFiles(bool) {}
// Applies to the whole process; an empty function brings the random names back.
void SetReplacementNameSource(std::function<std::string()> source) {
    NameSource() = std::move(source);
}

}  // namespace fsx::platform
