#include "core/store/Compaction.h"

#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"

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

// Collects the kept bytes and writes them to the work file in large blocks.
class WorkWriter final {
public:
    explicit WorkWriter(LockedFile& work) : work_(work) { pending_.reserve(Block); }

    bool Add(std::string_view bytes) {
        pending_.append(bytes);
        return pending_.size() < Block || Flush();
    }

    bool Flush() {
        if (pending_.empty())
            return true;
        const bool ok = work_.WriteAt(written_, pending_);
        written_ += static_cast<std::int64_t>(pending_.size());
        pending_.clear();
        return ok;
    }

private:
    static constexpr std::size_t Block = std::size_t{1} << 20;
    LockedFile& work_;
    std::string pending_;
    std::int64_t written_ = 0;
};

// Copies every line of source except those of deleted records. Returns the status of the
// copy (Done, ReadFailed or WorkCreateFailed for a write error).
CompactionStatus CopyLiveLines(const LockedFile& source, LockedFile& work,
                               CompactionResult& counts) {
    LineReader reader(source);
    WorkWriter writer(work);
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
        const std::string_view bytes(line.Text.data(), static_cast<std::size_t>(line.Length));
        if (!writer.Add(bytes))
            return CompactionStatus::WorkCreateFailed;
        counts.Kept += line.Length;
    }
    if (reader.Failed())
        return CompactionStatus::ReadFailed;
    return writer.Flush() ? CompactionStatus::Done : CompactionStatus::WorkCreateFailed;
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
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd); // durability of the rename; the data itself is already synced
        ::close(fd);
    }
}

// Flushes the work file and renames it over the category file while the category file is
// still locked, so no writer can slip in between the copy and the replacement.
bool ReplaceWithWork(const LockedFile& source, LockedFile& work,
                     const std::filesystem::path& file) {
    struct stat st {};
    if (::fstat(source.Descriptor(), &st) == 0)
        (void)::fchmod(work.Descriptor(), st.st_mode & 07777);
    if (!work.Sync())
        return false;
    const std::filesystem::path target = ReplaceTarget(file);
    if (std::rename(work.Path().c_str(), target.c_str()) != 0)
        return false;
    SyncDirectory(target);
    return true;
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
    if (copied == CompactionStatus::ReadFailed)
        return Fail(result, copied, IoErrorMessage(file));
    if (copied == CompactionStatus::WorkCreateFailed)
        return Fail(result, copied, IoErrorMessage(work));
    if (!ReplaceWithWork(*source, *workFile, file))
        return Fail(result, CompactionStatus::ReplaceFailed, std::string(ReplaceFailedMessage));
    result.Message = CompletionMessage(result.Total, result.Kept);
    return result;
}

} // namespace snipcase
