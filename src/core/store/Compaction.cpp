#include "core/store/Compaction.h"

#include "core/io/FileReplace.h"
#include "core/io/IoErrorMessage.h"
#include "core/io/SysFile.h"
#include "core/store/LargeMemory.h"
#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace snipcase {
namespace {

constexpr std::string_view ReplaceFailedMessage =
    "最適化後のファイルコピーが失敗しました。最適化は出来ていません";
constexpr std::string_view ChangedMessage =
    "ファイルの内容が読み込み時と変化しているため最適化できませんでした";

// The size and modification time of an open file, to tell whether anything wrote to it.
struct Stamp {
    std::int64_t Size = -1;
    std::int64_t Seconds = 0;
    std::int64_t Nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const LockedFile& file) {
    struct stat st {};
    if (::fstat(file.Descriptor(), &st) != 0)
        return {};
    return {st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// Whether the work file may replace the category file: the path still names the file that was
// read, and nothing wrote to it since (a writer that plays fair cannot: the file is locked; a
// sync tool or a script that ignores the lock can). Between this check and the rename a few
// microseconds remain in which such a writer is not seen.
bool StillAsRead(const LockedFile& source, const Stamp& read) {
    return source.CheckPath() == PathCheck::Same && StampOf(source) == read && read.Size >= 0;
}

// Gathers the kept bytes, straight from the scanner's read buffer, into one large buffer that
// is written to the end of the work file with one write whenever it is full. A file with many
// deleted records thus costs a few hundred writes rather than one system call per kept run.
class KeptBytesWriter final {
public:
    KeptBytesWriter(LockedFile& work, std::size_t capacity)
        : work_(work), buffer_(MakeLargeArray<char>(capacity, capacity >= LargeMemoryFrom)),
          capacity_(capacity) {}

    bool Keep(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), capacity_ - used_);
            std::memcpy(buffer_.get() + used_, bytes.data(), n);
            used_ += n;
            bytes.remove_prefix(n);
            if (used_ == capacity_ && !Flush())
                return false;
        }
        return true;
    }

    bool Flush() {
        if (used_ == 0)
            return true;
        if (!work_.WriteAt(written_, std::string_view(buffer_.get(), used_)))
            return false;
        written_ += static_cast<std::int64_t>(used_);
        used_ = 0;
        return true;
    }

private:
    LockedFile& work_;
    LargeArray<char> buffer_; // mapped when large: filled whole, with few page faults
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::int64_t written_ = 0;
};

// Copies every line of source except those of deleted records. Returns the status of the
// copy (Done, ReadFailed or WorkCreateFailed for a write error).
CompactionStatus CopyLiveLines(const LockedFile& source, LockedFile& work, std::size_t bufferSize,
                               CompactionResult& counts) {
    LineReader reader(source, bufferSize);
    KeptBytesWriter writer(work, std::max(bufferSize, static_cast<std::size_t>(LineRuleWindow)));
    // The kept lines in a row since keepFrom (-1: none), held in the reader's buffer and handed
    // to the writer in one piece when a deleted record begins or a refill would drop them.
    std::int64_t keepFrom = -1;
    const auto keepRun = [&](std::int64_t to) {
        if (keepFrom < 0 || to == keepFrom)
            return true;
        const bool kept = writer.Keep(reader.Held(keepFrom, to));
        counts.Kept += to - keepFrom;
        keepFrom = to;
        reader.Hold(keepFrom);
        return kept;
    };
    RuleLine line;
    bool skipping = false;
    for (;;) {
        if (reader.RefillsNext() && !keepRun(reader.Position()))
            return CompactionStatus::WorkCreateFailed;
        if (!reader.Next(line))
            break;
        counts.Total += line.Length;
        if (!line.IsPiece && MayStartWithMarker(line.Text)) {
            const MarkerKind kind = MarkerOf(line.Text);
            if (kind != MarkerKind::None)
                skipping = kind == MarkerKind::Deleted;
        }
        if (skipping && keepFrom >= 0) {
            if (!keepRun(line.Start))
                return CompactionStatus::WorkCreateFailed;
            keepFrom = -1;
            reader.Hold(-1);
        } else if (!skipping && keepFrom < 0) {
            keepFrom = line.Start;
            reader.Hold(keepFrom);
        }
    }
    if (reader.Failed())
        return CompactionStatus::ReadFailed;
    if (!keepRun(reader.Position()))
        return CompactionStatus::WorkCreateFailed;
    return writer.Flush() ? CompactionStatus::Done : CompactionStatus::WorkCreateFailed;
}

// Flushes the work file and renames it over the category file while the category file is
// still locked, so no writer that plays fair can slip in between the copy and the replacement;
// one that does not is caught by the check right before the rename.
CompactionStatus ReplaceWithWork(const LockedFile& source, const Stamp& read, LockedFile& work,
                                 const std::filesystem::path& file) {
    struct stat st {};
    if (::fstat(source.Descriptor(), &st) == 0)
        (void)sys::Fchmod(work.Descriptor(), st.st_mode & 07777);
    if (!work.Sync())
        return CompactionStatus::ReplaceFailed;
    if (!StillAsRead(source, read))
        return CompactionStatus::Changed;
    // A linked category file is replaced where it lives, as a copy over it would have done.
    const std::filesystem::path target = ReplaceTarget(file);
    if (sys::Rename(work.Path().c_str(), target.c_str()) != 0)
        return CompactionStatus::ReplaceFailed;
    (void)SyncParentDirectory(target); // durability of the rename; the data is already synced
    return CompactionStatus::Done;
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
                                     const std::filesystem::path& work, std::size_t bufferSize) {
    CompactionResult result;
    std::optional<LockedFile> source = LockedFile::Open(file, OpenMode::Read);
    if (!source)
        return Fail(result, CompactionStatus::SourceOpenFailed, IoErrorMessage(file));
    const Stamp read = StampOf(*source);
    std::optional<LockedFile> workFile = LockedFile::Open(work, OpenMode::Create);
    if (!workFile)
        return Fail(result, CompactionStatus::WorkCreateFailed, IoErrorMessage(work));
    const CompactionStatus copied = CopyLiveLines(*source, *workFile, bufferSize, result);
    if (copied != CompactionStatus::Done) {
        RemoveWorkFile(*workFile);
        return Fail(result, copied,
                    IoErrorMessage(copied == CompactionStatus::ReadFailed ? file : work));
    }
    const CompactionStatus replaced = ReplaceWithWork(*source, read, *workFile, file);
    if (replaced != CompactionStatus::Done) {
        RemoveWorkFile(*workFile);
        return Fail(result, replaced,
                    std::string(replaced == CompactionStatus::Changed ? ChangedMessage
                                                                      : ReplaceFailedMessage));
    }
    result.Message = CompletionMessage(result.Total, result.Kept);
    return result;
}

} // namespace snipcase
