/*
 * Lets SQLite work on a database through a file descriptor that the caller has already opened.
 * DescriptorUri puts the descriptor's number into a URI, DescriptorVfs registers the layer, and
 * Open takes the number out again and stores it in the file object, where the read, write,
 * truncate and size calls find it. Locking, syncing and deleting answer success without doing
 * anything, while scratch files, randomness, sleep and time go to the default VFS. DescriptorVfs
 * has to be called before a connection asks for the layer by name.
 */
#include "store/DescriptorVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "framework/DescriptorIo.h"

namespace fsx::store {
namespace {

constexpr const char* kName = "fsx-descriptor";

// SQLite allocates the memory and hands it over as a sqlite3_file, so base must stay the first
// member for the casts in Fd and Open to hold.
struct DescriptorFile {
    sqlite3_file base;
    int fd;
};

int Fd(sqlite3_file* file) { return reinterpret_cast<DescriptorFile*>(file)->fd; }

int Close(sqlite3_file*) { return SQLITE_OK; }

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    const auto n = platform::ReadAt(Fd(file), buffer, static_cast<std::size_t>(amount),
                                    static_cast<std::uint64_t>(offset));
    if (!n) return SQLITE_IOERR_READ;
    // SQLite requires the missing part of a short read to be zeros: with 100 bytes wanted and 40
    // present, bytes 40 to 99 are cleared. Reading a new, empty file ends here.
    if (*n < static_cast<std::size_t>(amount)) {
        std::memset(static_cast<char*>(buffer) + *n, 0, static_cast<std::size_t>(amount) - *n);
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    bool diskFull = false;
    if (platform::WriteAt(Fd(file), buffer, static_cast<std::size_t>(amount),
                          static_cast<std::uint64_t>(offset), diskFull)) {
        return SQLITE_OK;
    }
    return diskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    return platform::TruncateAt(Fd(file), static_cast<std::uint64_t>(size)) ? SQLITE_OK
                                                                            : SQLITE_IOERR_TRUNCATE;
}

// The owner of the descriptor syncs it before the file is put in place.
int Sync(sqlite3_file*, int) { return SQLITE_OK; }

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    const auto n = platform::SizeOf(Fd(file));
    if (!n) return SQLITE_IOERR_FSTAT;
    *size = static_cast<sqlite3_int64>(*n);
    return SQLITE_OK;
}

// The new file is the connection's alone.
int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
// This answer means "not handled here", and SQLite then goes on with its own behaviour.
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 4096; }
int DeviceCharacteristics(sqlite3_file*) { return 0; }

sqlite3_io_methods Methods() {
    sqlite3_io_methods m{};
    // Version 1 tells SQLite that there are no shared-memory or mapping methods, so it does not
    // look at those null pointers.
    m.iVersion = 1;
    m.xClose = Close;
    m.xRead = Read;
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = Sync;
    m.xFileSize = FileSize;
    m.xLock = Lock;
    m.xUnlock = Lock;
    m.xCheckReservedLock = CheckReservedLock;
    m.xFileControl = FileControl;
    m.xSectorSize = SectorSize;
    m.xDeviceCharacteristics = DeviceCharacteristics;
    return m;
}

const sqlite3_io_methods kMethods = Methods();

sqlite3_vfs* Default() { return sqlite3_vfs_find(nullptr); }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // SQLite calls xClose only when pMethods is set, so the failing returns below leave nothing to
    // close.
    file->pMethods = nullptr;
    // Scratch files that SQLite may want (unnamed, removed when closed) are the default's.
    if (name == nullptr && (flags & SQLITE_OPEN_DELETEONCLOSE) != 0) {
        return Default()->xOpen(Default(), name, file, flags, outFlags);
    }
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0 || name == nullptr) return SQLITE_CANTOPEN;
    // For "file:fd?fd=7" this is 7; without the parameter it is -1, which is refused.
    const sqlite3_int64 fd = sqlite3_uri_int64(name, "fd", -1);
    if (fd < 0) return SQLITE_CANTOPEN;
    auto* f = reinterpret_cast<DescriptorFile*>(file);
    f->fd = static_cast<int>(fd);
    f->base.pMethods = &kMethods;
    if (outFlags != nullptr) *outFlags = flags;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_OK; }

// No journal or other file of the connection exists.
int Access(sqlite3_vfs*, const char*, int, int* result) {
    *result = 0;
    return SQLITE_OK;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    // A name of size - 1 characters is the longest that fits, as strcpy also writes the
    // terminating NUL.
    if (static_cast<int>(std::strlen(name)) >= size) return SQLITE_CANTOPEN;
    std::strcpy(out, name);
    return SQLITE_OK;
}

int Randomness(sqlite3_vfs*, int size, char* out) {
    return Default()->xRandomness(Default(), size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) { return Default()->xSleep(Default(), microseconds); }
int CurrentTime(sqlite3_vfs*, double* now) { return Default()->xCurrentTime(Default(), now); }
int LastError(sqlite3_vfs*, int, char*) { return 0; }

}  // namespace

const char* DescriptorVfs() {
    static std::once_flag once;
    // SQLite keeps the pointer it is given at registration, so the structure has to live as long
    // as the program.
    static sqlite3_vfs vfs{};
    std::call_once(once, [] {
        vfs.iVersion = 1;
        // Open lets the default VFS build its scratch files in the same memory, so the size must
        // be enough for either kind of file.
        vfs.szOsFile = std::max(static_cast<int>(sizeof(DescriptorFile)), Default()->szOsFile);
        vfs.mxPathname = 512;
        vfs.zName = kName;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = LastError;
        // The 0 keeps the system's VFS as the default, which Default() relies on.
        sqlite3_vfs_register(&vfs, 0);
    });
    return kName;
}

std::string DescriptorUri(int fd) { return "file:fd?fd=" + std::to_string(fd); }

}  // namespace fsx::store
