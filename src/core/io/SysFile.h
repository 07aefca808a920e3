#pragma once

// Every file-system call of the core goes through these functions. They behave exactly like
// the system calls they are named after (-1 and errno on failure) and, in the shipped
// programs, are nothing more than those calls: no hook is installed there. A test build
// installs a FileCallHook to count the calls on the files under a folder, to fail one of them
// with a chosen errno, or to kill the process just before it, and so proves that no failure
// at any point of a writing operation loses or tears a memo.

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace snipcase::sys {

enum class FileCall {
    Open,
    Read,
    Pread,
    Write,
    Pwrite,
    Fsync,
    Fdatasync,
    Ftruncate,
    Fchmod,
    Close,
    Rename,
    Renameat2,
    Link,
    CopyFileRange,
    Unlink,
    Stat,
};

// The name of a call as the test hook's settings spell it ("open", "pwrite", ...).
const char* FileCallName(FileCall call) noexcept;

// One call about to be made: the descriptor(s) it works on, or the path(s) it names.
struct FileCallInfo {
    FileCall Call = FileCall::Open;
    int Fd = -1;
    int Fd2 = -1;                // copy_file_range: the destination
    int Flags = 0;               // open: its flags
    const char* Path = nullptr;  // open, rename, renameat2, link, unlink
    const char* Path2 = nullptr; // rename, renameat2, link: the new name
};

class FileCallHook {
public:
    virtual ~FileCallHook() = default;
    // Before the call: 0 lets it run; an errno makes it fail with that errno, unmade.
    virtual int Before(const FileCallInfo& info) = 0;
    // After a call that ran: its result (the new descriptor for open).
    virtual void After(const FileCallInfo& info, long result) = 0;
};

// Installs hook (nullptr removes it). Tests only; the hook must outlive its installation.
void SetFileCallHook(FileCallHook* hook) noexcept;

[[nodiscard]] int Open(const char* path, int flags, mode_t mode = 0);
[[nodiscard]] ssize_t Read(int fd, void* buffer, size_t count);
[[nodiscard]] ssize_t Pread(int fd, void* buffer, size_t count, off_t offset);
[[nodiscard]] ssize_t Write(int fd, const void* buffer, size_t count);
[[nodiscard]] ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset);
[[nodiscard]] int Fsync(int fd);
[[nodiscard]] int Fdatasync(int fd);
[[nodiscard]] int Ftruncate(int fd, off_t length);
[[nodiscard]] int Fchmod(int fd, mode_t mode);
[[nodiscard]] int Close(int fd);
[[nodiscard]] int Rename(const char* from, const char* to);
// renameat2(2) relative to the working directory (AT_FDCWD on both sides).
[[nodiscard]] int Renameat2(const char* from, const char* to, unsigned int flags);
[[nodiscard]] int Link(const char* from, const char* to);
[[nodiscard]] ssize_t CopyFileRange(int fdIn, loff_t* offIn, int fdOut, loff_t* offOut,
                                    size_t length, unsigned int flags);
[[nodiscard]] int Unlink(const char* path);
// stat(2): in the seam so that a test can replace a file right before a writer asks whether
// the path still names the file it wrote.
[[nodiscard]] int Stat(const char* path, struct stat* result);

// Creates a new file next to the given name with O_CREAT | O_EXCL, named prefix followed by six
// random letters and digits, and opens it read-write. Returns the descriptor (and the name in
// path) or -1 with errno. Unlike mkstemp(3) the open goes through this seam.
[[nodiscard]] int CreateUniqueFile(std::string& path, const std::string& prefix, mode_t mode);

} // namespace snipcase::sys
