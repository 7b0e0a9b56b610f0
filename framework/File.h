// Files: CFile and its exception, on Windows paths (PathMapping.h).
//
// Principles:
// - Paths are Windows paths in code page 932, mapped onto the POSIX file system; a drive or
//   share mapped read-only refuses every write, create and remove.
// - Sharing is kept among the files this process opens: shareExclusive (or no share flag, the
//   compatibility mode) lets no other open of the same file succeed while the file is open;
//   shareDenyNone lets every open in; shareDenyWrite and shareDenyRead refuse the other opens
//   that write or read.
// - modeCreate creates the file or empties it (modeNoTruncate keeps it); the file is always
//   binary (typeText and typeBinary change nothing).
// - A file opened only for reading must be a regular file (a named pipe or a device is refused
//   as access denied, without waiting for it).
// - Failures throw CFileException by value: catch (CFileException& e). Open answers FALSE
//   instead and fills the error object when one is given. The destructor closes quietly.
// - Writes go to the file at once, unless a write buffer is set: then they collect in it and
//   reach the file when it is full and at Flush, Close, Read and Seek, and a failure throws
//   from that call. Abort and the destructor drop what has not reached the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/WinTypes.h"

class CException {
  public:
    virtual ~CException() = default;
    // MFC habit: exceptions are thrown by value here, so there is nothing to free.
    void Delete() {}
};

class CFileException : public CException {
  public:
    enum {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    explicit CFileException(int cause = none, LONG osError = -1, std::string fileName = {})
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    int m_cause;
    LONG m_lOsError;  // the Win32 error code (ERROR_*)
    std::string m_strFileName;
};

struct CFileStatus {
    std::int64_t m_ctime = 0;  // seconds since 1970
    std::int64_t m_mtime = 0;
    std::int64_t m_atime = 0;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;      // FILE_ATTRIBUTE_* low byte (0x10 directory, 0x01 read-only)
    std::string m_szFullName;  // the full Windows path
};

class CFile {
  public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens or throws.
    CFile(const char* path, UINT flags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
    // Answers the bytes read (0 at the end); throws on failure.
    virtual UINT Read(void* buffer, UINT count);
    // Writes all bytes or throws (diskFull, accessDenied, ...).
    virtual void Write(const void* buffer, UINT count);
    // Writes what the buffer holds, then puts the file's content on the disk.
    virtual void Flush();
    // Closes; throws when the close fails. Closing a closed file does nothing.
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    ULONGLONG GetLength() const;
    ULONGLONG GetPosition() const;
    ULONGLONG Seek(std::int64_t offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    std::string GetFilePath() const { return path_; }
    BOOL IsOpen() const { return fd_ >= 0; }
    // Collect writes in a buffer of this many bytes (0, the default: no buffer); kept across
    // opens. Writes of at least that size go to the file directly.
    void SetWriteBuffer(std::size_t bytes);

    BOOL GetStatus(CFileStatus& status) const;
    static BOOL GetStatus(const char* path, CFileStatus& status);
    // Throw on failure.
    static void Rename(const char* oldPath, const char* newPath);
    static void Remove(const char* path);

  protected:
    // For a file object that keeps its bytes elsewhere: it overrides Write to check its own
    // state and then calls WriteBuffered, and WriteThrough to take the bytes; its Flush and
    // Close call Drain first, its Abort DropBuffer.
    void WriteBuffered(const char* data, std::size_t count);
    // Where written bytes go, buffered or not: this file's descriptor.
    virtual void WriteThrough(const char* data, std::size_t count);
    // Hands the buffer's bytes to WriteThrough; the buffer is empty afterwards, also after a
    // failure (which throws).
    void Drain();
    void DropBuffer() { buffer_.clear(); }

  private:
    [[noreturn]] void Throw(int error) const;
    int fd_ = -1;
    std::size_t bufferLimit_ = 0;
    std::vector<char> buffer_;
    UINT flags_ = 0;
    std::string path_;
    std::uint64_t shareKey_[2] = {0, 0};
};
