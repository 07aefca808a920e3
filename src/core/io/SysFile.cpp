#include "core/io/SysFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace snipcase::sys {
namespace {

std::atomic<FileCallHook*> installedHook{nullptr};

// Runs one call under the hook when one is installed; otherwise the call alone.
template <typename Result, typename Call> Result Hooked(const FileCallInfo& info, Call call) {
    FileCallHook* hook = installedHook.load(std::memory_order_relaxed);
    if (hook == nullptr)
        return call();
    if (const int error = hook->Before(info); error != 0) {
        errno = error;
        return static_cast<Result>(-1);
    }
    const Result result = call();
    const int savedErrno = errno;
    hook->After(info, static_cast<long>(result));
    errno = savedErrno;
    return result;
}

FileCallInfo OnFd(FileCall call, int fd) {
    FileCallInfo info;
    info.Call = call;
    info.Fd = fd;
    return info;
}

FileCallInfo OnPaths(FileCall call, const char* path, const char* path2 = nullptr) {
    FileCallInfo info;
    info.Call = call;
    info.Path = path;
    info.Path2 = path2;
    return info;
}

} // namespace

const char* FileCallName(FileCall call) noexcept {
    static constexpr std::array<const char*, 16> Names = {
        "open",      "read",   "pread", "write",  "pwrite",    "fsync", "fdatasync",
        "ftruncate", "fchmod", "close", "rename", "renameat2", "link",  "copy_file_range",
        "unlink",    "stat"};
    return Names[static_cast<std::size_t>(call)];
}

void SetFileCallHook(FileCallHook* hook) noexcept {
    installedHook.store(hook, std::memory_order_relaxed);
}

int Open(const char* path, int flags, mode_t mode) {
    FileCallInfo info = OnPaths(FileCall::Open, path);
    info.Flags = flags;
    return Hooked<int>(info, [&] { return ::open(path, flags, mode); });
}

ssize_t Read(int fd, void* buffer, size_t count) {
    return Hooked<ssize_t>(OnFd(FileCall::Read, fd), [&] { return ::read(fd, buffer, count); });
}

ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) {
    return Hooked<ssize_t>(OnFd(FileCall::Pread, fd),
                           [&] { return ::pread(fd, buffer, count, offset); });
}

ssize_t Write(int fd, const void* buffer, size_t count) {
    return Hooked<ssize_t>(OnFd(FileCall::Write, fd), [&] { return ::write(fd, buffer, count); });
}

ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    return Hooked<ssize_t>(OnFd(FileCall::Pwrite, fd),
                           [&] { return ::pwrite(fd, buffer, count, offset); });
}

int Fsync(int fd) {
    return Hooked<int>(OnFd(FileCall::Fsync, fd), [&] { return ::fsync(fd); });
}

int Fdatasync(int fd) {
    return Hooked<int>(OnFd(FileCall::Fdatasync, fd), [&] { return ::fdatasync(fd); });
}

int Ftruncate(int fd, off_t length) {
    return Hooked<int>(OnFd(FileCall::Ftruncate, fd), [&] { return ::ftruncate(fd, length); });
}

int Fchmod(int fd, mode_t mode) {
    return Hooked<int>(OnFd(FileCall::Fchmod, fd), [&] { return ::fchmod(fd, mode); });
}

int Close(int fd) {
    return Hooked<int>(OnFd(FileCall::Close, fd), [&] { return ::close(fd); });
}

int Rename(const char* from, const char* to) {
    return Hooked<int>(OnPaths(FileCall::Rename, from, to), [&] { return ::rename(from, to); });
}

int Renameat2(const char* from, const char* to, unsigned int flags) {
    return Hooked<int>(OnPaths(FileCall::Renameat2, from, to),
                       [&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags); });
}

int Link(const char* from, const char* to) {
    return Hooked<int>(OnPaths(FileCall::Link, from, to), [&] { return ::link(from, to); });
}

ssize_t CopyFileRange(int fdIn, loff_t* offIn, int fdOut, loff_t* offOut, size_t length,
                      unsigned int flags) {
    FileCallInfo info = OnFd(FileCall::CopyFileRange, fdIn);
    info.Fd2 = fdOut;
    return Hooked<ssize_t>(
        info, [&] { return ::copy_file_range(fdIn, offIn, fdOut, offOut, length, flags); });
}

int Unlink(const char* path) {
    return Hooked<int>(OnPaths(FileCall::Unlink, path), [&] { return ::unlink(path); });
}

int Stat(const char* path, struct stat* result) {
    return Hooked<int>(OnPaths(FileCall::Stat, path), [&] { return ::stat(path, result); });
}

int CreateUniqueFile(std::string& path, const std::string& prefix, mode_t mode) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    std::uniform_int_distribution<int> pick(0, sizeof Letters - 2);
    // A name taken by another writer is tried again; anything else is the caller's failure.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix;
        for (int i = 0; i < 6; ++i)
            path += Letters[pick(random)];
        const int fd = Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace snipcase::sys
