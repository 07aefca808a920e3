#include "core/store/MergeCopies.h"

#include "core/io/SystemReason.h"
#include "core/store/CategoryScanner.h"
#include "core/store/LargeMemory.h"
#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordDigest.h"
#include "core/store/RecordFormat.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace snipcase {
namespace {

constexpr std::string_view ChangedMergeMessage =
    "ファイルの内容が読み込み時と変化しているため統合できませんでした";

// A 64-bit hash of a record's bytes, fed in pieces. Two lanes of 8 bytes each: every step is a
// bijection of the lane for a fixed input word and of the word for a fixed lane, so records
// that differ in one place never meet by construction, and the final mixing spreads the rest.
// Beside the CRC-32C and the length it makes an accidental match of two different records
// (about one in 2^96) something no category of memos will see.
class WideHash final {
public:
    void Update(std::string_view bytes) noexcept {
        total_ += bytes.size();
        const char* p = bytes.data();
        std::size_t n = bytes.size();
        if (pendingLength_ > 0) {
            const std::size_t take = std::min(n, BlockBytes - pendingLength_);
            std::memcpy(pending_ + pendingLength_, p, take);
            pendingLength_ += take;
            p += take;
            n -= take;
            if (pendingLength_ < BlockBytes)
                return;
            Block(pending_);
            pendingLength_ = 0;
        }
        for (; n >= BlockBytes; p += BlockBytes, n -= BlockBytes)
            Block(p);
        std::memcpy(pending_, p, n);
        pendingLength_ = n;
    }

    std::uint64_t Finish() const noexcept {
        WideHash last = *this;
        if (last.pendingLength_ > 0) {
            std::memset(last.pending_ + last.pendingLength_, 0, BlockBytes - last.pendingLength_);
            last.Block(last.pending_);
        }
        return Mix(last.a_ + total_) ^ Mix(last.b_ ^ 0x9E3779B97F4A7C15ull);
    }

private:
    static constexpr std::size_t BlockBytes = 16;

    void Block(const char* p) noexcept {
        std::uint64_t w0 = 0;
        std::uint64_t w1 = 0;
        std::memcpy(&w0, p, 8);
        std::memcpy(&w1, p + 8, 8);
        a_ = std::rotl((a_ ^ w0) * 0xD6E8FEB86659FD93ull, 29);
        b_ = std::rotl((b_ ^ w1) * 0xA0761D6478BD642Full, 31);
    }

    static std::uint64_t Mix(std::uint64_t h) noexcept {
        h ^= h >> 32;
        h *= 0xE7037ED1A0B428DBull;
        h ^= h >> 29;
        h *= 0x8EBC6AF09C88C6E3ull;
        h ^= h >> 32;
        return h;
    }

    std::uint64_t a_ = 0x243F6A8885A308D3ull;
    std::uint64_t b_ = 0x13198A2E03707344ull;
    std::uint64_t total_ = 0;
    char pending_[BlockBytes] = {};
    std::size_t pendingLength_ = 0;
};

struct IdentityKey {
    std::uint64_t Hash = 0;
    std::int64_t Length = 0;
    std::uint32_t Crc = 0;
    bool operator==(const IdentityKey&) const = default;
};

struct IdentityKeyHash {
    std::size_t operator()(const IdentityKey& key) const noexcept {
        return static_cast<std::size_t>(key.Hash);
    }
};

// How often an identity occurs in each file, and what the merge does about it.
struct IdentityCount {
    std::uint32_t FileAll = 0;
    std::uint32_t FileDeleted = 0;
    std::uint32_t CopyAll = 0;
    std::uint32_t CopyDeleted = 0;
    std::uint32_t CopySeen = 0;        // instances of the copy passed so far
    std::uint32_t AppendedDeleted = 0; // deleted instances appended
};

class IdentityTable final {
public:
    std::uint32_t Intern(const IdentityKey& key) {
        const auto [it, added] = ids_.try_emplace(key, static_cast<std::uint32_t>(counts_.size()));
        if (added)
            counts_.emplace_back();
        return it->second;
    }
    IdentityCount& operator[](std::uint32_t id) { return counts_[id]; }
    // Room for identities without growing on the way (at most this many).
    void Reserve(std::size_t identities) {
        ids_.reserve(identities);
        counts_.reserve(identities);
    }

private:
    std::unordered_map<IdentityKey, std::uint32_t, IdentityKeyHash> ids_;
    std::vector<IdentityCount, LargeAllocator<IdentityCount>> counts_;
};

// One record of either file: from its marker to the next accepted header or the file's end.
struct Instance {
    std::int64_t Pos = 0;
    std::int64_t End = 0;
    std::uint32_t Id = 0;
    bool Live = false;
};

// The instances of one file as read, each with the key of its identity (interned later).
struct ReadFile {
    bool Ok = false; // false: a read failed
    std::vector<Instance, LargeAllocator<Instance>> Instances;
    std::vector<IdentityKey, LargeAllocator<IdentityKey>> Keys;
};

// Lists every record of file, live and deleted, under the scan's header rule, with the key of
// its identity. A record's bytes after its marker are held in the reader's buffer and hashed
// in one piece when it closes, or before a refill would drop them.
ReadFile ReadInstances(const LockedFile& file) {
    ReadFile out;
    LineReader reader(file);
    RuleLine line;
    Instance open;
    bool isOpen = false;
    RecordDigest crc;
    WideHash wide;
    std::int64_t hashedTo = 0; // the open record's first byte not yet hashed
    const auto hashHeld = [&](std::int64_t to) {
        const std::string_view bytes = reader.Held(hashedTo, to);
        crc.Update(bytes);
        wide.Update(bytes);
        hashedTo = to;
    };
    const auto close = [&](std::int64_t end) {
        if (!isOpen)
            return;
        hashHeld(end);
        reader.Hold(-1);
        open.End = end;
        out.Instances.push_back(open);
        out.Keys.push_back({wide.Finish(), end - open.Pos, crc.Finish()});
        isOpen = false;
    };
    for (;;) {
        if (isOpen && reader.RefillsNext()) {
            hashHeld(reader.Position());
            reader.Hold(hashedTo);
        }
        if (!reader.Next(line))
            break;
        const MarkerKind kind = !line.IsPiece && MayStartWithMarker(line.Text)
                                    ? AcceptedHeader(line.Text)
                                    : MarkerKind::None;
        if (kind == MarkerKind::None)
            continue;
        close(line.Start);
        open = Instance{line.Start, -1, 0, kind == MarkerKind::Live};
        crc = RecordDigest{};
        wide = WideHash{};
        hashedTo = line.Start + 1;
        reader.Hold(hashedTo);
        isOpen = true;
    }
    if (reader.Failed())
        return out;
    close(reader.Position());
    out.Ok = true;
    return out;
}

using Instances = std::vector<Instance, LargeAllocator<Instance>>;

// Gives the instances of read their identities in ids, in file order.
Instances Intern(ReadFile& read, IdentityTable& ids) {
    for (std::size_t i = 0; i < read.Instances.size(); ++i)
        read.Instances[i].Id = ids.Intern(read.Keys[i]);
    read.Keys = {};
    return std::move(read.Instances);
}

// Files from this size on are read side by side, the copy on a thread of its own.
constexpr std::int64_t ParallelReadBytes = std::int64_t{8} << 20;

MergeResult Failed(CopyMerge done, std::string message) {
    MergeResult result;
    result.Message = std::move(message);
    result.Copies.push_back(std::move(done));
    return result;
}

// Appends the given records of the copy to the file, reading neighbouring records as one range
// and writing a few MiB at a time: each write is whole (AppendOnNewLine cuts a failed one back),
// and every record ends where a header may start, except the copy's last one, which comes last.
bool AppendInstances(LockedFile& file, const LockedFile& copy,
                     const std::vector<const Instance*>& records, bool& copyFailed) {
    constexpr std::int64_t BatchBytes = std::int64_t{8} << 20;
    std::string batch;
    std::size_t i = 0;
    while (i < records.size()) {
        // The next run of records that lie back to back in the copy, up to the batch size.
        const std::int64_t from = records[i]->Pos;
        std::int64_t to = records[i]->End;
        std::size_t next = i + 1;
        while (next < records.size() && records[next]->Pos == to &&
               records[next]->End - from <= BatchBytes)
            to = records[next++]->End;
        const auto length = static_cast<std::size_t>(to - from);
        const std::size_t at = batch.size();
        batch.resize(at + length);
        if (copy.ReadAt(from, std::span<char>(batch.data() + at, length)) !=
            static_cast<std::int64_t>(length)) {
            copyFailed = true;
            return false;
        }
        i = next;
        if (i == records.size() || static_cast<std::int64_t>(batch.size()) >= BatchBytes) {
            if (!AppendOnNewLine(file, batch))
                return false;
            batch.clear();
        }
    }
    return true;
}

enum class MergeStep { Done, Failed, Replaced };

// One merge of the open copy into the file opened at path, under its exclusive lock.
MergeStep MergeOnce(const std::filesystem::path& path, const std::filesystem::path& copyPath,
                    const LockedFile& copy, CopyMerge& done, std::string& message) {
    done.Appended = done.AppendedDeleted = done.Marked = 0;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Change);
    if (!file) {
        message = IoErrorMessage(path);
        return MergeStep::Failed;
    }
    ReadFile ownRead;
    ReadFile theirRead;
    if (file->Size() >= ParallelReadBytes && copy.Size() >= ParallelReadBytes) {
        // A thread the system refuses leaves the copy to this one; what the thread throws
        // (no memory) comes out here once it is joined.
        std::exception_ptr thrown;
        std::optional<std::thread> reader;
        try {
            reader.emplace([&] {
                try {
                    theirRead = ReadInstances(copy);
                } catch (...) {
                    thrown = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
        }
        try {
            ownRead = ReadInstances(*file);
        } catch (...) {
            if (reader)
                reader->join();
            throw;
        }
        if (reader)
            reader->join();
        else
            theirRead = ReadInstances(copy);
        if (thrown)
            std::rethrow_exception(thrown);
    } else {
        ownRead = ReadInstances(*file);
        if (ownRead.Ok)
            theirRead = ReadInstances(copy);
    }
    if (!ownRead.Ok) {
        message = IoErrorMessage(path);
        return MergeStep::Failed;
    }
    if (!theirRead.Ok) {
        message = IoErrorMessage(copyPath);
        return MergeStep::Failed;
    }
    IdentityTable ids;
    ids.Reserve(ownRead.Keys.size() + theirRead.Keys.size());
    const Instances own = Intern(ownRead, ids);
    const Instances theirs = Intern(theirRead, ids);
    for (const Instance& r : own) {
        IdentityCount& count = ids[r.Id];
        ++count.FileAll;
        count.FileDeleted += r.Live ? 0 : 1;
    }
    for (const Instance& r : theirs) {
        IdentityCount& count = ids[r.Id];
        ++count.CopyAll;
        count.CopyDeleted += r.Live ? 0 : 1;
    }
    // The copy's instances beyond the file's count of their identity: its last ones.
    std::vector<const Instance*> appends;
    for (const Instance& r : theirs) {
        IdentityCount& count = ids[r.Id];
        if (count.CopySeen++ < count.FileAll)
            continue;
        appends.push_back(&r);
        if (r.Live) {
            ++done.Appended;
        } else {
            ++done.AppendedDeleted;
            ++count.AppendedDeleted;
        }
    }
    // The file's earliest live instances, while the copy has more deletions. There are always
    // enough of them: the deletions still missing are among the copy's first FileAll instances.
    std::vector<std::int64_t> marks;
    for (const Instance& r : own) {
        IdentityCount& count = ids[r.Id];
        if (r.Live && count.CopyDeleted > count.FileDeleted + count.AppendedDeleted) {
            marks.push_back(r.Pos);
            ++count.FileDeleted;
        }
    }
    bool copyFailed = false;
    if (!appends.empty() && !AppendInstances(*file, copy, appends, copyFailed)) {
        message = IoErrorMessage(copyFailed ? copyPath : path);
        return MergeStep::Failed;
    }
    for (const std::int64_t pos : marks) {
        char marker[8];
        const std::int64_t got = file->ReadAt(pos, marker);
        if (got < 0) {
            message = IoErrorMessage(path);
            return MergeStep::Failed;
        }
        if (std::string_view(marker, static_cast<std::size_t>(got)) != LiveMarker) {
            message = ChangedMergeMessage;
            return MergeStep::Failed;
        }
        if (!file->WriteAt(pos, std::string_view(&DeletedMarkerByte, 1))) {
            message = IoErrorMessage(path);
            return MergeStep::Failed;
        }
        ++done.Marked;
    }
    const PathCheck check = file->CheckPath();
    if (check == PathCheck::Same) {
        if (file->Close())
            return MergeStep::Done;
        message = IoErrorMessage(path);
        return MergeStep::Failed;
    }
    (void)file->Close();
    if (check == PathCheck::Failed) {
        message = IoErrorMessage(path);
        return MergeStep::Failed;
    }
    return MergeStep::Replaced;
}

// Moves file into folder under a name that nothing there has: its own, else with "-2", "-3",
// ... before its extension. 0 when moved (movedTo says where), else the errno.
int MoveIntoFolder(const std::filesystem::path& file, const std::filesystem::path& folder,
                   std::filesystem::path& movedTo) {
    const std::string stem = file.stem().string();
    const std::string extension = file.extension().string();
    for (int n = 1; n <= 1000; ++n) {
        const std::filesystem::path target =
            folder /
            (n == 1 ? file.filename().string() : stem + "-" + std::to_string(n) + extension);
        const int error = RenameNoReplace(file, target);
        if (error == 0) {
            movedTo = target;
            return 0;
        }
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

} // namespace

std::filesystem::path MergedFolder(const std::filesystem::path& logDir) {
    return logDir / "merged";
}

MergeResult MergeCopyInto(const std::filesystem::path& file, const std::filesystem::path& copy) {
    CopyMerge done;
    done.Copy = copy;
    std::optional<LockedFile> theirs = LockedFile::Open(copy, OpenMode::Read);
    if (!theirs)
        return Failed(std::move(done), IoErrorMessage(copy));
    std::string message;
    for (int attempt = 0;; ++attempt) {
        const MergeStep step = MergeOnce(file, copy, *theirs, done, message);
        if (step == MergeStep::Done)
            break;
        if (step == MergeStep::Failed)
            return Failed(std::move(done), std::move(message));
        // A sync tool replaced the file while it was written: what went in is gone with the
        // old file. Count again against the one that is there now.
        if (attempt == 1 || !WaitForPath(file))
            return Failed(std::move(done), IoErrorMessage(file));
    }
    MergeResult result;
    result.Ok = true;
    result.Copies.push_back(std::move(done));
    return result;
}

MergeResult MergeConflictCopies(const std::filesystem::path& logDir, const Category& category) {
    MergeResult result;
    const std::filesystem::path folder = MergedFolder(logDir);
    for (const std::filesystem::path& copy : category.ConflictCopies) {
        MergeResult merged = MergeCopyInto(category.File, copy);
        CopyMerge done = std::move(merged.Copies.back());
        if (!merged.Ok) {
            // Gone since the listing: the sync tool took it away after the other machine
            // merged it. Nothing of it is left to merge.
            struct stat st {};
            if (::lstat(copy.c_str(), &st) != 0 && errno == ENOENT)
                continue;
            result.Message = std::move(merged.Message);
            result.Copies.push_back(std::move(done));
            return result;
        }
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            result.Message = WithSystemReason(IoErrorMessage(folder), errno);
            result.Copies.push_back(std::move(done));
            return result;
        }
        if (const int error = MoveIntoFolder(copy, folder, done.MovedTo); error != 0) {
            result.Message = WithSystemReason(IoErrorMessage(copy), error);
            result.Copies.push_back(std::move(done));
            return result;
        }
        result.Copies.push_back(std::move(done));
    }
    result.Ok = true;
    return result;
}

} // namespace snipcase
