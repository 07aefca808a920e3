#include "core/store/Compaction.h"

#include "core/io/SysFile.h"
#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace snipcase {
namespace {

constexpr std::string_view ReplaceFailedMessage =
    "最適化後のファイルコピーが失敗しました。最適化は出来ていません";

// Copies the kept byte ranges of the source to the end of the work file. Adjacent ranges are
// merged, so a file with few deleted records is copied in a handful of large runs, and each run
// is copied by the kernel (copy_file_range) without passing through our buffers.
class RangeCopier final {
public:
    RangeCopier(const LockedFile& source, LockedFile& work) : source_(source), work_(work) {}

    bool Keep(std::int64_t start, std::int64_t length) {
        if (start == runEnd_) {
            runEnd_ += length;
            return true;
        }
        const bool ok = Flush();
        runStart_ = start;
        runEnd_ = start + length;
        return ok;
    }

    bool Flush() {
        bool ok = true;
        while (ok && runStart_ < runEnd_) {
            const std::int64_t copied = CopyChunk(runEnd_ - runStart_);
            ok = copied > 0;
            runStart_ += copied > 0 ? copied : 0;
            written_ += copied > 0 ? copied : 0;
        }
        runStart_ = runEnd_;
        return ok;
    }

private:
    std::int64_t CopyChunk(std::int64_t length) {
        if (kernelCopy_) {
            loff_t in = runStart_;
            loff_t out = written_;
            const ssize_t n = sys::CopyFileRange(source_.Descriptor(), &in, work_.Descriptor(),
                                                 &out, static_cast<std::size_t>(length), 0);
            if (n > 0)
                return n;
            // Not supported between these files: copy through a buffer from now on.
            if (n < 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
                kernelCopy_ = false;
            else
                return -1;
        }
        buffer_.resize(std::min<std::int64_t>(length, std::int64_t{1} << 20));
        const std::int64_t got = source_.ReadAt(runStart_, buffer_);
        if (got <= 0)
            return -1;
        const std::string_view bytes(buffer_.data(), static_cast<std::size_t>(got));
        return work_.WriteAt(written_, bytes) ? got : -1;
    }

    const LockedFile& source_;
    LockedFile& work_;
    std::int64_t runStart_ = 0;
    std::int64_t runEnd_ = 0;
    std::int64_t written_ = 0;
    bool kernelCopy_ = true;
    std::string buffer_;
};

// Copies every line of source except those of deleted records. Returns the status of the
// copy (Done, ReadFailed or WorkCreateFailed for a write error).
CompactionStatus CopyLiveLines(const LockedFile& source, LockedFile& work,
                               CompactionResult& counts) {
    LineReader reader(source);
    RangeCopier copier(source, work);
    RuleLine line;
    bool skipping = false;
    while (reader.Next(line)) {
        counts.Total += line.Length;
        if (!line.IsPiece) {
            const MarkerKind kind = MarkerOf(line.Text);
            if (kind != MarkerKind::None)
                skipping = kind == MarkerKind::Deleted;
        }
        if (skipping)
            continue;
        if (!copier.Keep(line.Start, line.Length))
            return CompactionStatus::WorkCreateFailed;
        counts.Kept += line.Length;
    }
    if (reader.Failed())
        return CompactionStatus::ReadFailed;
    return copier.Flush() ? CompactionStatus::Done : CompactionStatus::WorkCreateFailed;
}

// Where the work file goes: the category file itself, or the file a link points at, so that
// a linked category file is replaced where it lives (as a copy over it would have done).
std::filesystem::path ReplaceTarget(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_symlink(file, error))
        return file;
    const std::filesystem::path resolved = std::filesystem::canonical(file, error);
    return error ? file : resolved;
}

void SyncDirectory(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = sys::Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)sys::Fsync(fd); // durability of the rename; the data itself is already synced
        sys::Close(fd);
    }
}

// Flushes the work file and renames it over the category file while the category file is
// still locked, so no writer can slip in between the copy and the replacement.
bool ReplaceWithWork(const LockedFile& source, LockedFile& work,
                     const std::filesystem::path& file) {
    struct stat st {};
    if (::fstat(source.Descriptor(), &st) == 0)
        (void)sys::Fchmod(work.Descriptor(), st.st_mode & 07777);
    if (!work.Sync())
        return false;
    const std::filesystem::path target = ReplaceTarget(file);
    if (sys::Rename(work.Path().c_str(), target.c_str()) != 0)
        return false;
    SyncDirectory(target);
    return true;
}

// Takes a failed compaction's work file away, so that its bytes do not keep a full disk full.
// Only the file this compaction created and still holds is removed: the path is checked to
// lead to the locked inode (a work file that could not be opened may be another compaction's).
void RemoveWorkFile(const LockedFile& work) {
    struct stat byFd {};
    struct stat byPath {};
    if (::fstat(work.Descriptor(), &byFd) != 0 || ::lstat(work.Path().c_str(), &byPath) != 0)
        return;
    if (byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino)
        (void)sys::Unlink(work.Path().c_str());
}

CompactionResult Fail(CompactionResult result, CompactionStatus status, std::string message) {
    result.Status = status;
    result.Message = std::move(message);
    return result;
}

} // namespace

int CompressionRate(std::int64_t total, std::int64_t kept) {
    if (total <= 0)
        return 0;
    return static_cast<int>((total - kept) * 100 / total);
}

std::string CompletionMessage(std::int64_t total, std::int64_t kept) {
    if (total == 0)
        return "最適化が完了しました";
    return "最適化が完了しました(圧縮率" + std::to_string(CompressionRate(total, kept)) + "%)";
}

CompactionResult CompactCategoryFile(const std::filesystem::path& file,
                                     const std::filesystem::path& work) {
    CompactionResult result;
    std::optional<LockedFile> source = LockedFile::Open(file, OpenMode::Read);
    if (!source)
        return Fail(result, CompactionStatus::SourceOpenFailed, IoErrorMessage(file));
    std::optional<LockedFile> workFile = LockedFile::Open(work, OpenMode::Create);
    if (!workFile)
        return Fail(result, CompactionStatus::WorkCreateFailed, IoErrorMessage(work));
    const CompactionStatus copied = CopyLiveLines(*source, *workFile, result);
    if (copied != CompactionStatus::Done) {
        RemoveWorkFile(*workFile);
        return Fail(result, copied,
                    IoErrorMessage(copied == CompactionStatus::ReadFailed ? file : work));
    }
    if (!ReplaceWithWork(*source, *workFile, file)) {
        RemoveWorkFile(*workFile);
        return Fail(result, CompactionStatus::ReplaceFailed, std::string(ReplaceFailedMessage));
    }
    result.Message = CompletionMessage(result.Total, result.Kept);
    return result;
}

} // namespace snipcase
