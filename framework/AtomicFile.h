// Replacing a file whole or not at all, the one way the program, the settings file and the
// company store put a file in place.
//
// Principles:
// - The bytes go to a new file beside the file being replaced, which is synced, given the old
//   file's mode (and its owner and group where the process may) and renamed over it; the
//   folder is synced after the rename. A reader sees the old file or the new one, never a part.
// - The new file is made exclusively: an unnamed file where the file system allows it, linked
//   in only at the end, else a new name that nothing held (never an existing file, never
//   through a link). It is written only through the descriptor that made it.
// - A path that is a symbolic link (or a chain of them) is followed to the file it names: the
//   new file is made beside that file and renamed over it, so the link stays a link. A link
//   that names nothing gets a new file where it points.
// - A file with more than one hard link is written in place (emptied, written, synced), since
//   another name shares it and a rename would part the names.
// - Whatever would keep the rename from succeeding (a read-only drive or file, a folder of the
//   name, a folder that cannot be written) fails at Begin, before anything is written.
// - A named new file is called "~FsExport-PID-RANDOM.tmp" and locked while it is written; a
//   later replacement in the same folder removes such files whose writer is provably gone
//   (no process of that number, and the lock free). Nothing else of the folder is touched.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/File.h"

namespace fsx::platform {

class FileReplacement {
  public:
    FileReplacement() = default;
    // Abandons a replacement that was not committed: the new file goes, the old one stays.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts replacing the file at path. False, with the reason in error and the errno in
    // Errno(), when the file could not be replaced; nothing is changed then.
    bool Begin(const std::filesystem::path& path, std::string& error);
    // The new file's descriptor (read and write), -1 before Begin and after the end.
    int Descriptor() const { return fd_; }
    // Writes all bytes at the current position.
    bool Write(std::string_view bytes, std::string& error);
    // Syncs the new file to the disk (on POSIX with its final owner and mode). A Commit with
    // nothing written through Write in between does not sync it again (a writer that writes
    // through Descriptor() after a Sync syncs again before it commits).
    bool Sync(std::string& error);
    // Syncs the new file (unless synced since the last write), puts it in place and syncs the
    // folder.
    bool Commit(std::string& error);
    // Removes the new file (an in-place write stays as far as it went).
    void Abandon();

    int Errno() const { return errno_; }
    // The file that is replaced, after its links (empty before Begin).
    const std::filesystem::path& Target() const { return target_; }
    bool InPlace() const { return inPlace_; }

  private:
    bool Fail(int error, std::string& text);

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty while the new file has no name
    int fd_ = -1;
    int errno_ = 0;
    bool inPlace_ = false;
    bool existed_ = false;
    bool synced_ = false;  // nothing written since the last Sync
    unsigned mode_ = 0;
    unsigned owner_ = 0;
    unsigned group_ = 0;
};

// The whole replacement in one call. On a Windows path (code page 932, mapped; a read-only
// drive refuses), false with a reason (UTF-8) in error when the file could not be replaced;
// the old file is then unchanged.
bool ReplaceFileWhole(std::string_view windowsPath, std::string_view bytes, std::string& error);
// The same on a POSIX path.
bool ReplacePosixFileWhole(const std::filesystem::path& path, std::string_view bytes,
                           std::string& error);

// The old content of a file that several processes update: a null pointer when there is no
// file; the new content, or none to change nothing.
using FileUpdate = std::function<std::optional<std::string>(const std::string* old)>;

// Replaces the file at a Windows path with what update makes of its old content, holding an
// advisory lock from the reading to the rename, so that concurrent updates of one file each
// see the other's result. The lock is a file beside the (link-resolved) file, with ".lock"
// appended to its name; it stays. False, with nothing changed, when the lock is not had
// within lockTimeout, the old file cannot be read whole or is not a regular file, update
// answers none, or the replacement fails.
bool UpdateFileWhole(std::string_view windowsPath, const FileUpdate& update,
                     std::chrono::milliseconds lockTimeout, std::string& error);

// The whole content of a regular file at a Windows path, opened without waiting (a named pipe
// or a device is refused, not waited on); none when it is missing, unreadable or not a regular
// file.
std::optional<std::string> ReadRegularFile(std::string_view windowsPath);

// Removes from the folder the named new files of replacements whose writer is provably gone.
void RemoveDeadReplacementFiles(const std::filesystem::path& folder);

// Tests: whether unnamed new files are tried (default yes), and a source of the random part of
// new names (empty: the random source).
void UseUnnamedReplacementFiles(bool use);
void SetReplacementNameSource(std::function<std::string()> source);

}  // namespace fsx::platform

// A CFile whose create-and-write open replaces the file: XmlOutput writes the report through
// it. Open (CFile::modeCreate | CFile::modeWrite) begins the replacement and fails where the
// replacement would (so the first write fails as for a file that cannot be created). Close
// ends the writing; Commit, before or after Close, puts the written file in place. Abort, or
// the end of the object without Commit, removes it and leaves the old file as it was.
class CReplacingFile : public CFile {
  public:
    CReplacingFile() = default;
    ~CReplacingFile() override;

    BOOL Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    // Syncs what was written.
    void Flush() override;
    void Close() override;
    void Abort() override;
    // Syncs, puts the file in place and syncs its folder; FALSE (the old file unchanged, the
    // new one gone) when any of it fails or nothing was opened. The file is closed either way.
    BOOL Commit(CFileException* error = nullptr);

  protected:
    void WriteThrough(const char* data, std::size_t count) override;

  private:
    fsx::platform::FileReplacement replacement_;
    std::string windowsPath_;
    bool open_ = false;
};
