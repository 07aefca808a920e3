#include "core/store/LockedFile.h"

#include "core/io/SysFile.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace snipcase {
namespace {

thread_local std::uint64_t lockConflicts = 0;

int OpenFlags(OpenMode mode) {
    // O_NONBLOCK keeps open(2) from hanging on a FIFO; it has no effect on regular files.
    const int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode) {
    case OpenMode::Read:
        return O_RDONLY | common;
    case OpenMode::Change:
        return O_RDWR | common;
    case OpenMode::Create:
        return O_RDWR | O_CREAT | common;
    }
    return O_RDONLY | common;
}

// The lock is taken on the inode that fd refers to. A compaction renames a new inode over the
// path, so a file opened just before that must not be used: it would no longer be the
// category file. The path is checked again once the lock is held.
bool StillAtPath(int fd, const std::filesystem::path& path) {
    struct stat byFd {};
    struct stat byPath {};
    if (::fstat(fd, &byFd) != 0 || ::stat(path.c_str(), &byPath) != 0)
        return false;
    return byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

// Locks fd and checks what it refers to. locked tells whether the lock was taken.
int LockAndCheck(int fd, const std::filesystem::path& path, OpenMode mode, bool& locked) {
    const int operation = (mode == OpenMode::Read ? LOCK_SH : LOCK_EX) | LOCK_NB;
    if (::flock(fd, operation) != 0)
        return errno;
    locked = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (!StillAtPath(fd, path))
        return ESTALE;
    if (mode == OpenMode::Create && sys::Ftruncate(fd, 0) != 0)
        return errno;
    return 0;
}

// Create mode tries a new file first, so that it knows whether a failure leaves behind a file
// of its own making (a work file nobody else knows of, to be removed) or someone else's.
int OpenCreating(const std::filesystem::path& path, OpenMode mode, bool& created) {
    created = false;
    if (mode == OpenMode::Create) {
        const int fd = sys::Open(path.c_str(), OpenFlags(mode) | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) {
            created = fd >= 0;
            return fd;
        }
    }
    return sys::Open(path.c_str(), OpenFlags(mode), 0666);
}

} // namespace

std::uint64_t LockConflictsOnThisThread() noexcept {
    return lockConflicts;
}

std::optional<LockedFile> LockedFile::Open(const std::filesystem::path& path, OpenMode mode,
                                           int* errorNumber) {
    bool created = false;
    const int fd = OpenCreating(path, mode, created);
    if (fd < 0) {
        if (errorNumber != nullptr)
            *errorNumber = errno;
        return std::nullopt;
    }
    bool locked = false;
    const int error = LockAndCheck(fd, path, mode, locked);
    if (error != 0) {
        if (error == EWOULDBLOCK || error == ESTALE)
            ++lockConflicts;
        // Only while the lock is held is the new file surely still ours alone.
        if (created && locked && StillAtPath(fd, path))
            (void)sys::Unlink(path.c_str());
        (void)sys::Close(fd); // nothing was written through it
        if (errorNumber != nullptr)
            *errorNumber = error;
        return std::nullopt;
    }
    return LockedFile(fd, path);
}

LockedFile::LockedFile(int fd, std::filesystem::path path) noexcept
    : fd_(fd), path_(std::move(path)) {}

LockedFile::LockedFile(LockedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            (void)sys::Close(fd_); // writers that need its result call Close() first
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

LockedFile::~LockedFile() {
    if (fd_ >= 0)
        (void)sys::Close(fd_); // releases the flock; writers call Close() to see its result
}

std::int64_t LockedFile::ReadAt(std::int64_t offset, std::span<char> buffer) const {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = sys::Pread(fd_, buffer.data() + done, buffer.size() - done,
                                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t LockedFile::Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool LockedFile::WriteAt(std::int64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sys::Pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::int64_t> LockedFile::AppendAll(std::string_view bytes) {
    // The exclusive lock keeps other Snipcase writers out, so the length cannot move under us.
    const std::int64_t oldLength = Size();
    if (oldLength < 0)
        return std::nullopt;
    if (bytes.empty())
        return oldLength;
    ssize_t n = -1;
    do {
        n = sys::Pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(oldLength));
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(bytes.size())) {
        // A half record would be read as part of the record before it: take it back.
        (void)Truncate(oldLength);
        return std::nullopt;
    }
    return oldLength;
}

bool LockedFile::Truncate(std::int64_t length) {
    int result = 0;
    do {
        result = sys::Ftruncate(fd_, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool LockedFile::Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || sys::Close(fd) == 0;
}

bool LockedFile::Sync() {
    return sys::Fsync(fd_) == 0;
}

PathCheck LockedFile::CheckPath() const {
    struct stat byFd {};
    if (::fstat(fd_, &byFd) != 0)
        return PathCheck::Failed;
    struct stat byPath {};
    if (sys::Stat(path_.c_str(), &byPath) != 0)
        return errno == ENOENT ? PathCheck::Missing : PathCheck::Failed;
    return byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino ? PathCheck::Same
                                                                        : PathCheck::Replaced;
}

bool WaitForPath(const std::filesystem::path& path, int timeoutMs) {
    constexpr int StepMs = 20;
    for (int waited = 0;; waited += StepMs) {
        struct stat st {};
        if (sys::Stat(path.c_str(), &st) == 0)
            return true;
        if (errno != ENOENT || waited >= timeoutMs)
            return false;
        ::usleep(StepMs * 1000);
    }
}

} // namespace snipcase
