#include "core/io/FileReplace.h"

#include "core/io/SysFile.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snipcase {

namespace {

// Closes a descriptor on every path out.
class Descriptor final {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            (void)sys::Close(fd_); // a path out after a failure: the failure is reported
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports the close's own failure (a delayed write error shows here).
    int Close() {
        const int rc = sys::Close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = sys::Write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// A rename only needs the directory to be writable, so it would quietly replace a file its
// owner made read-only. Refuse what writing the file in place would refuse: a file this user
// may not write, and a file without any write bit even for root, who passes every access
// check (so `chmod a-w` protects a file from every user). Returns 0 or the errno to report.
int ReplaceRefusal(const std::filesystem::path& target, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

} // namespace

std::filesystem::path ReplaceTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec))
        return path;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target;
}

int SyncParentDirectory(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    Descriptor fd(sys::Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno;
    return sys::Fsync(fd.Get()) == 0 ? 0 : errno;
}

int ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    bytes.clear();
    Descriptor fd(sys::Open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno;
    char buffer[65536];
    for (;;) {
        const ssize_t n = sys::Read(fd.Get(), buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

int ReplaceWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = ReplaceTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (const int refused = ReplaceRefusal(target, old); refused != 0)
            return refused;
    }
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    std::string work;
    Descriptor fd(sys::CreateUniqueFile(
        work, (dir / ("." + target.filename().string() + ".")).string(), 0600));
    if (fd.Get() < 0)
        return errno;
    const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
    int rc = sys::Fchmod(fd.Get(), mode) == 0 ? 0 : errno;
    if (rc == 0)
        rc = WriteAll(fd.Get(), bytes);
    if (rc == 0 && sys::Fsync(fd.Get()) != 0)
        rc = errno;
    if (const int closeRc = fd.Close(); rc == 0)
        rc = closeRc;
    if (rc == 0 && sys::Rename(work.c_str(), target.c_str()) != 0)
        rc = errno;
    if (rc != 0) {
        (void)sys::Unlink(work.c_str()); // best effort: the failure reported is rc
        return rc;
    }
    // The new content is complete on disk; a failed directory flush only weakens durability.
    (void)SyncParentDirectory(target);
    return 0;
}

} // namespace snipcase
