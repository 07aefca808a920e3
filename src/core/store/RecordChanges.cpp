#include "core/store/RecordChanges.h"

#include "core/io/IoErrorMessage.h"
#include "core/store/LineTail.h"
#include "core/store/RecordDigest.h"
#include "core/store/RecordFormat.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

namespace snipcase {
namespace {

constexpr std::string_view ChangedDeleteMessage =
    "ファイルの内容が読み込み時と変化しているため削除できませんでした";
constexpr std::string_view ChangedCopyMessage =
    "ファイルの内容が読み込み時と変化しているためコピーできませんでした";

// What a change finds at a record's indexed offsets.
enum class RecordCheck {
    AsRead,  // the live marker and then exactly the bytes the index was built from
    Changed, // something else: the file changed since it was read
    ReadFailed,
};

// The offsets of the index are trusted only while the record they were read from is still
// there, byte for byte: a compaction or a file brought by a sync tool can put another live
// record at the same offset, and the marker alone would not tell them apart.
RecordCheck CheckRecord(const LockedFile& file, const ReportRecordView& entry) {
    const std::int64_t length = entry.EndPos - entry.HeaderPos;
    if (entry.HeaderPos < 0 || length < static_cast<std::int64_t>(LiveMarker.size()))
        return RecordCheck::Changed;
    constexpr std::int64_t PieceBytes = std::int64_t{1} << 20;
    std::string piece(static_cast<std::size_t>(std::min(length, PieceBytes)), '\0');
    RecordDigest digest;
    for (std::int64_t done = 0; done < length;) {
        const auto want = static_cast<std::size_t>(std::min(length - done, PieceBytes));
        const std::int64_t got =
            file.ReadAt(entry.HeaderPos + done, std::span<char>(piece.data(), want));
        if (got < 0)
            return RecordCheck::ReadFailed;
        if (got != static_cast<std::int64_t>(want))
            return RecordCheck::Changed; // the file is shorter now
        std::string_view bytes(piece.data(), want);
        if (done == 0) {
            if (!bytes.starts_with(LiveMarker))
                return RecordCheck::Changed;
            bytes.remove_prefix(1);
        }
        digest.Update(bytes);
        done += static_cast<std::int64_t>(want);
    }
    return digest.Finish() == entry.Digest ? RecordCheck::AsRead : RecordCheck::Changed;
}

ChangeResult Failure(std::string_view message) {
    return ChangeResult{false, std::string(message)};
}

// Reads one record's whole range with one read into bytes, for a copy, and checks it as
// CheckRecord does: the copy appends exactly the bytes it checked, read once.
RecordCheck ReadCheckedRecord(const LockedFile& file, const ReportRecordView& entry,
                              std::string& bytes) {
    const std::int64_t length = entry.EndPos - entry.HeaderPos;
    if (entry.HeaderPos < 0 || length < static_cast<std::int64_t>(LiveMarker.size()))
        return RecordCheck::Changed;
    bytes.assign(static_cast<std::size_t>(length), '\0');
    const std::int64_t got = file.ReadAt(entry.HeaderPos, bytes);
    if (got < 0)
        return RecordCheck::ReadFailed;
    if (got != length || !std::string_view(bytes).starts_with(LiveMarker))
        return RecordCheck::Changed;
    return DigestOf(std::string_view(bytes).substr(1)) == entry.Digest ? RecordCheck::AsRead
                                                                       : RecordCheck::Changed;
}

// The live records of a file that a sync tool put in place of the one a change read, to find
// the records read by their bytes: their offsets mean nothing in another file. Sorted by
// digest and length once, so that finding each of many marked records is a binary search.
class ReplacedFileRecords final {
public:
    // False on a read error.
    bool Read(const LockedFile& file) {
        std::optional<TReportList> records = ScanOpenFile(file);
        if (!records)
            return false;
        records_ = std::move(*records);
        keys_.clear();
        keys_.reserve(records_.size());
        for (std::size_t i = 0; i < records_.size(); ++i)
            keys_.push_back(KeyOf(records_[i], i));
        std::sort(keys_.begin(), keys_.end());
        return true;
    }

    // The entry as it lies in this file: the one live record with the same length and digest,
    // else nothing (not there, or there more than once, so that the one meant is a guess).
    std::optional<ReportRecordView> Find(const ReportRecordView& entry) const {
        const Key key = KeyOf(entry, 0);
        const auto same = [](const Key& a, const Key& b) {
            return std::tie(a.Digest, a.Length) < std::tie(b.Digest, b.Length);
        };
        const auto [from, to] = std::equal_range(keys_.begin(), keys_.end(), key, same);
        if (to - from != 1)
            return std::nullopt;
        return records_[from->Index];
    }

private:
    struct Key {
        std::uint32_t Digest;
        std::int64_t Length;
        std::size_t Index;
        bool operator<(const Key& other) const {
            return std::tie(Digest, Length, Index) <
                   std::tie(other.Digest, other.Length, other.Index);
        }
    };
    static Key KeyOf(const ReportRecordView& record, std::size_t index) {
        return {record.Digest, record.EndPos - record.HeaderPos, index};
    }

    TReportList records_;
    std::vector<Key> keys_;
};

// Where a change finds a record it read: at its indexed offset in the file it read, or by its
// bytes in a file that replaced that one meanwhile (replaced is then the new file's records).
RecordCheck LocateRecord(const LockedFile& file, const ReplacedFileRecords* replaced,
                         ReportRecordView& entry) {
    if (replaced != nullptr) {
        const std::optional<ReportRecordView> found = replaced->Find(entry);
        if (!found)
            return RecordCheck::Changed;
        entry.HeaderPos = found->HeaderPos;
        entry.BodyPos = found->BodyPos;
        entry.EndPos = found->EndPos;
    }
    return CheckRecord(file, entry);
}

} // namespace

std::optional<std::int64_t> AppendOnNewLine(LockedFile& file, std::string_view recordBytes) {
    const std::int64_t length = file.Size();
    if (length < 0)
        return std::nullopt;
    const std::optional<std::int64_t> open = OpenLineLength(file, length);
    if (!open)
        return std::nullopt;
    const std::string_view lineEnd = LineEndBeforeHeader(*open);
    if (lineEnd.empty())
        return file.AppendAll(recordBytes);
    std::string bytes;
    bytes.reserve(lineEnd.size() + recordBytes.size());
    bytes.append(lineEnd).append(recordBytes);
    const std::optional<std::int64_t> at = file.AppendAll(bytes);
    if (!at)
        return std::nullopt;
    return *at + static_cast<std::int64_t>(lineEnd.size());
}

namespace {

// Opens path for a change and lets write do its part on it (Ok: written, still open). Before
// the lock goes, the path must still name the file written: a sync tool may have replaced it
// meanwhile (it ignores locks), and what went into the file it deleted is lost with it. Then
// the whole write is made once more on the file that is there now (after waiting a moment for
// it to appear), with the same checks against it; write's second argument is then true, as
// the records read may lie elsewhere in that file.
template <typename Result, typename Write>
Result WriteChecked(const std::filesystem::path& path, Write write) {
    const auto ioError = [&] {
        Result failed;
        failed.Message = IoErrorMessage(path);
        return failed;
    };
    for (int attempt = 0;; ++attempt) {
        int openError = 0;
        std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Change, &openError);
        // Missing for a moment: a sync tool deletes a file just before it renames its new
        // version into place.
        if (!file && openError == ENOENT && WaitForPath(path))
            file = LockedFile::Open(path, OpenMode::Change);
        if (!file)
            return ioError();
        Result done = write(*file, attempt == 1);
        if (!done.Ok)
            return done;
        const PathCheck check = file->CheckPath();
        if (check == PathCheck::Same) {
            if (file->Close())
                return done;
            // Written but perhaps not kept: what the write did is still told (a save's copy).
            done.Ok = false;
            done.Message = IoErrorMessage(path);
            return done;
        }
        (void)file->Close();
        if (check == PathCheck::Failed || attempt == 1 || !WaitForPath(path))
            return ioError();
    }
}

} // namespace

ChangeResult AppendRecord(const std::filesystem::path& path, std::string_view recordBytes) {
    return WriteChecked<ChangeResult>(path, [&](LockedFile& file, bool) {
        return AppendOnNewLine(file, recordBytes) ? ChangeResult{true, {}}
                                                  : Failure(IoErrorMessage(path));
    });
}

ChangeResult DeleteMarkedRecords(const std::filesystem::path& path, const TReportList& list) {
    return WriteChecked<ChangeResult>(path, [&](LockedFile& file, bool replaced) {
        ReplacedFileRecords records;
        if (replaced && !records.Read(file))
            return Failure(IoErrorMessage(path));
        for (ReportRecordView entry : list) {
            if (!entry.Marked)
                continue;
            const RecordCheck check = LocateRecord(file, replaced ? &records : nullptr, entry);
            if (check == RecordCheck::ReadFailed)
                return Failure(IoErrorMessage(path));
            if (check == RecordCheck::Changed)
                return Failure(ChangedDeleteMessage);
            if (!file.WriteAt(entry.HeaderPos, std::string_view(&DeletedMarkerByte, 1)))
                return Failure(IoErrorMessage(path));
        }
        return ChangeResult{true, {}};
    });
}

ChangeResult CopyMarkedRecords(const std::filesystem::path& source,
                               const std::filesystem::path& destination, const TReportList& list) {
    std::optional<LockedFile> from = LockedFile::Open(source, OpenMode::Read);
    if (!from)
        return Failure(IoErrorMessage(source));
    // A move deletes its records only after this: the copies must surely be in the file that
    // the destination's name leads to.
    return WriteChecked<ChangeResult>(destination, [&](LockedFile& to, bool) {
        std::string bytes;
        for (const ReportRecordView entry : list) {
            if (!entry.Marked)
                continue;
            const RecordCheck check = ReadCheckedRecord(*from, entry, bytes);
            if (check == RecordCheck::ReadFailed)
                return Failure(IoErrorMessage(source));
            if (check == RecordCheck::Changed)
                return Failure(ChangedCopyMessage);
            if (!AppendOnNewLine(to, bytes))
                return Failure(IoErrorMessage(destination));
        }
        return ChangeResult{true, {}};
    });
}

std::string OldCopyLiveMessage(const std::filesystem::path& path) {
    return IoErrorMessage(path) +
           "\n編集結果は新しいメモとして保存しましたが、元のメモを削除できませんでした。"
           "元のメモも残っています。";
}

SaveResult SaveEditedRecord(const std::filesystem::path& path, TReportRecord& entry,
                            std::string_view subject, std::string_view window, std::string_view url,
                            std::string_view editorText) {
    const std::string header = BuildHeaderLine(entry.Date, entry.Time, subject, window, url);
    const std::string record = BuildEditorRecord(entry.Date, entry.Time, subject, window, url,
                                                 editorText, EditorText::ShownRecord);
    TReportRecord saved = entry;
    SaveResult result = WriteChecked<SaveResult>(path, [&](LockedFile& file, bool replaced) {
        SaveResult done;
        ReplacedFileRecords records;
        if (replaced && !records.Read(file)) {
            done.Message = IoErrorMessage(path);
            return done;
        }
        ReportRecordView old = entry;
        const RecordCheck check = LocateRecord(file, replaced ? &records : nullptr, old);
        if (check != RecordCheck::AsRead) {
            done.Message = check == RecordCheck::ReadFailed ? IoErrorMessage(path)
                                                            : std::string(ChangedDeleteMessage);
            return done;
        }
        // The new record goes in first: if the append fails, the old one is still live.
        const std::optional<std::int64_t> at = AppendOnNewLine(file, record);
        if (!at) {
            done.Message = IoErrorMessage(path);
            return done;
        }
        done.Appended = true;
        saved.HeaderPos = *at;
        saved.BodyPos = *at + static_cast<std::int64_t>(header.size());
        saved.EndPos = *at + static_cast<std::int64_t>(record.size());
        saved.Subject = std::string(subject);
        saved.Window = std::string(window);
        saved.URL = std::string(url);
        saved.Digest = DigestOf(std::string_view(record).substr(1));
        if (!file.WriteAt(old.HeaderPos, std::string_view(&DeletedMarkerByte, 1))) {
            // Both copies are live now; the memo is shown twice at the next scan but not lost.
            done.Message = OldCopyLiveMessage(path);
            return done;
        }
        done.Ok = true;
        return done;
    });
    // A failed close after the append: both copies may stand, as after a failed marker.
    if (!result.Ok && result.Appended && result.Message == IoErrorMessage(path))
        result.Message = OldCopyLiveMessage(path);
    if (result.Appended)
        entry = saved;
    return result;
}

} // namespace snipcase
