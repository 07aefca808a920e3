#include "core/settings/FileReplace.h"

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
            sys::Close(fd_);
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

// The file a symbolic link finally names; the path itself when it is no link or the link
// cannot be resolved (then the rename simply replaces the link).
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec))
        return path;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target;
}

int SyncDirectory(const std::filesystem::path& dir) {
    Descriptor fd(sys::Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno;
    return sys::Fsync(fd.Get()) == 0 ? 0 : errno;
}

} // namespace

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
    const std::filesystem::path target = FollowLinks(path);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    std::string work;
    Descriptor fd(sys::CreateUniqueFile(
        work, (dir / ("." + target.filename().string() + ".")).string(), 0600));
    if (fd.Get() < 0)
        return errno;
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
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
        sys::Unlink(work.c_str());
        return rc;
    }
    // The new content is complete on disk; a failed directory flush only weakens durability.
    SyncDirectory(dir);
    return 0;
}

} // namespace snipcase
