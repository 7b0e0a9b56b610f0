// The thin layer over the Win32 API that the framework's Windows services are written on: the
// only place that includes <windows.h>, whose declarations clash with the framework's own
// Win32-named API. Plain types only; paths are code page 932 (the process's ANSI code page).
// Failures answer false, an invalid handle or 0, with the Win32 error in LastError().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fsx::win32 {

using Handle = void*;
Handle InvalidHandle();

std::uint32_t LastError();
void SetLastErrorCode(std::uint32_t error);

// CreateFileA. access: kRead | kWrite; share: kShare* bits.
inline constexpr std::uint32_t kRead = 1;
inline constexpr std::uint32_t kWrite = 2;
inline constexpr std::uint32_t kShareRead = 1;
inline constexpr std::uint32_t kShareWrite = 2;
inline constexpr std::uint32_t kShareDelete = 4;
enum class Disposition { openExisting, openAlways, createAlways, createNew, truncateExisting };
Handle OpenFile(const char* path, std::uint32_t access, std::uint32_t share,
                Disposition disposition);
bool Close(Handle h);
// Reads up to count bytes; done is 0 at the end.
bool Read(Handle h, void* buffer, std::uint32_t count, std::uint32_t& done);
bool Write(Handle h, const void* buffer, std::uint32_t count, std::uint32_t& done);
// At an offset, not moving the file pointer's meaning for the caller.
bool ReadAt(Handle h, void* buffer, std::uint32_t count, std::uint64_t offset, std::uint32_t& done);
bool WriteAt(Handle h, const void* buffer, std::uint32_t count, std::uint64_t offset);
bool Flush(Handle h);
// whence 0 begin, 1 current, 2 end.
bool Seek(Handle h, std::int64_t offset, int whence, std::uint64_t& position);
bool Size(Handle h, std::uint64_t& size);
bool Truncate(Handle h, std::uint64_t size);
// LockFileEx over the whole file; without wait, false at once when another holds it.
bool Lock(Handle h, bool wait);
bool Unlock(Handle h);

struct FileInfo {
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t ctime = 0;  // seconds since 1970
    std::int64_t mtime = 0;
    std::int64_t atime = 0;
    std::uint32_t links = 1;
    bool disk = true;  // a file on a disk (not a pipe or a device)
};
bool Info(Handle h, FileInfo& info);
// GetFileAttributesExA (links stays 1).
bool PathInfo(const char* path, FileInfo& info);

// CRT descriptors over handles (the descriptor owns the handle then).
int DescriptorOf(Handle h);
Handle HandleOf(int descriptor);
bool CloseDescriptor(int descriptor);

std::uint32_t FileAttributes(const char* path);  // 0xFFFFFFFF when none
bool SetAttributes(const char* path, std::uint32_t attributes);
bool CreateFolder(const char* path);
bool RemoveFolder(const char* path);
bool RemoveFile(const char* path);
// MoveFileExA with the given MOVEFILE_* flags.
bool Rename(const char* from, const char* to, std::uint32_t flags);
inline constexpr std::uint32_t kMoveReplaceExisting = 0x1;
inline constexpr std::uint32_t kMoveWriteThrough = 0x8;
std::uint32_t DriveType(const char* root);  // GetDriveTypeA; null: the current directory's

// Strings from the API, or nothing on failure.
std::optional<std::string> TempPath();
std::optional<std::string> CurrentDirectory();
bool ChangeDirectory(const char* path);
std::optional<std::string> FullPath(const char* path);
std::optional<std::string> ModuleFileName();
// SHGetFolderPathA: kPersonal (the documents folder), kAppData.
inline constexpr int kPersonal = 0x0005;
inline constexpr int kAppData = 0x001A;
std::optional<std::string> FolderPath(int csidl);
const char* CommandLine();
// The shell's PathStripToRootA and PathSkipRootA.
bool StripToRoot(char* path);
const char* SkipRoot(const char* path);

// The names of the files of a folder that match pattern ("~FsExport-*.tmp").
bool ListFiles(const std::string& folder, const char* pattern,
               void (*each)(const std::string& name, void* context), void* context);

// GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFree, GlobalSize (flags GMEM_*, as given).
void* GlobalAllocate(std::uint32_t flags, std::size_t bytes);
void* GlobalLockBlock(void* block);
bool GlobalUnlockBlock(void* block);
void* GlobalFreeBlock(void* block);
std::size_t GlobalBlockSize(void* block);
// CoTaskMemAlloc and CoTaskMemFree.
void* TaskMemAllocate(std::size_t bytes);
void TaskMemFree(void* block);

// Real message boxes and common file dialogs. With an answer, a thread timer watches while the
// box is open: once it is visible and enabled (waiting for input), answer is asked what to do
// and the box gets it as a person would give it. Without one the box waits for a person.
// owner: a window, or anything that is not one (the box then has no owner).
bool IsWindowHandle(Handle h);
// MessageBoxA; answer gives the id of the button to press (1 OK, 2 Cancel, 6 Yes, 7 No). 0 when
// the box could not be shown (LastError says why).
int ShowMessageBox(Handle owner, const char* text, const char* caption, std::uint32_t type,
                   const std::function<int()>* answer);

struct FileDialogParams {
    bool open = false;  // false: GetSaveFileNameA
    Handle owner = nullptr;
    std::string title;   // empty: the dialog's own
    std::string filter;  // descriptions and patterns, each ended by a NUL, the list by a second one
    std::string defExt;
    std::string file;         // the initial file name
    std::string folder;       // the initial folder
    std::uint32_t flags = 0;  // OFN_* as the dialog gets them
};
struct FileDialogOutcome {
    std::optional<std::string> path;   // the path the dialog returned
    bool answered = false;             // answer was asked
    std::optional<std::string> typed;  // what answer gave (typed into the file name, then Save)
    std::uint32_t error = 0;           // CommDlgExtendedError when the dialog failed
    std::string refusal;               // the text of a box that the dialog put over the typed path
};
// answer gives the path to type, or nothing to cancel. A box that the dialog shows over the typed
// path (a name it refuses) is closed, its text kept, and the dialog cancelled.
FileDialogOutcome ShowFileDialog(const FileDialogParams& params,
                                 const std::function<std::optional<std::string>()>* answer);
inline constexpr std::uint32_t kFileDialogInvalidFileName = 0x3002;  // FNERR_INVALIDFILENAME

std::uint32_t ProcessId();
// Whether a process of that number runs (OpenProcess; one that cannot be opened for lack of
// rights counts as running).
bool ProcessRuns(std::uint32_t id);
bool IsTerminal(int descriptor);
// The process's standard input handle is a disk file or a pipe (not missing, not a console or
// another character device).
bool StandardInputIsFileOrPipe();

// The runtime's descriptor (1 standard output, 2 standard error) has a handle of a kind the system
// knows (a file, a pipe, a character device or console), so that writes can reach something.
bool DescriptorWrites(int descriptor);
// The console of the process that started this one (AttachConsole(ATTACH_PARENT_PROCESS); one the
// process was already given serves as well): the runtime's standard output and/or error, as
// asked, are led onto it until EndConsoleOutput. Their UTF-8 text is written to the console as
// characters (WriteConsoleW), whatever its code page. While attached this way, Ctrl+C and
// Ctrl+Break in that console are not the program's: the console was not its own before. False
// when there is no such console (started from the desktop, or by a program without one).
bool LeadToParentConsole(bool output, bool error);
// Flushes the led streams and waits until what they held is on the console; nothing when no stream
// was led.
void EndConsoleOutput();

// Windows, by their handles (HWND). IsWindow is false for a handle that names no window.
bool IsWindow(Handle window);
// The process that made the window (GetWindowThreadProcessId), 0 for none.
std::uint32_t WindowProcess(Handle window);
bool EnableWindow(Handle window, bool enable);
bool SetForegroundWindow(Handle window);
// SetParent. Under Wine a window re-parented onto a window of another process is never drawn
// (Wine 8), so there the window is owned by that window instead: it stands above it, where it
// was placed. On Windows it is the child, as asked.
bool SetParent(Handle child, Handle parent);
bool UnderWine();
bool PostWindowMessage(Handle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);

}  // namespace fsx::win32
