#include "core/store/RecordChanges.h"

#include "core/store/LineTail.h"
#include "core/store/RecordDigest.h"
#include "core/store/RecordFormat.h"

#include <algorithm>
#include <optional>
#include <span>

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

// Appends one record's whole range, read with one read, to destination.
bool CopyRange(const LockedFile& source, LockedFile& destination, const ReportRecordView& entry) {
    const std::int64_t length = entry.EndPos - entry.HeaderPos;
    if (length <= 0)
        return true;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (source.ReadAt(entry.HeaderPos, bytes) != length)
        return false;
    return AppendOnNewLine(destination, bytes).has_value();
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

ChangeResult AppendRecord(const std::filesystem::path& path, std::string_view recordBytes) {
    // A sync tool may replace the file while it is locked (it ignores locks): the append then
    // went into a file that is gone, and is made once more on the file that is there now.
    for (int attempt = 0;; ++attempt) {
        std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Change);
        if (!file || !AppendOnNewLine(*file, recordBytes))
            return Failure(IoErrorMessage(path));
        const PathCheck check = file->CheckPath();
        if (check == PathCheck::Same)
            return file->Close() ? ChangeResult{true, {}} : Failure(IoErrorMessage(path));
        (void)file->Close(); // what it holds is lost with it
        if (check == PathCheck::Failed || attempt == 1 || !WaitForPath(path))
            return Failure(IoErrorMessage(path));
    }
}

ChangeResult DeleteMarkedRecords(const std::filesystem::path& path, const TReportList& list) {
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Change);
    if (!file)
        return Failure(IoErrorMessage(path));
    for (const ReportRecordView entry : list) {
        if (!entry.Marked)
            continue;
        const RecordCheck check = CheckRecord(*file, entry);
        if (check == RecordCheck::ReadFailed)
            return Failure(IoErrorMessage(path));
        if (check == RecordCheck::Changed)
            return Failure(ChangedDeleteMessage);
        if (!file->WriteAt(entry.HeaderPos, std::string_view(&DeletedMarkerByte, 1)))
            return Failure(IoErrorMessage(path));
    }
    if (!file->Close())
        return Failure(IoErrorMessage(path));
    return ChangeResult{true, {}};
}

ChangeResult CopyMarkedRecords(const std::filesystem::path& source,
                               const std::filesystem::path& destination, const TReportList& list) {
    std::optional<LockedFile> from = LockedFile::Open(source, OpenMode::Read);
    if (!from)
        return Failure(IoErrorMessage(source));
    std::optional<LockedFile> to = LockedFile::Open(destination, OpenMode::Change);
    if (!to)
        return Failure(IoErrorMessage(destination));
    for (const ReportRecordView entry : list) {
        if (!entry.Marked)
            continue;
        const RecordCheck check = CheckRecord(*from, entry);
        if (check == RecordCheck::ReadFailed)
            return Failure(IoErrorMessage(source));
        if (check == RecordCheck::Changed)
            return Failure(ChangedCopyMessage);
        if (!CopyRange(*from, *to, entry))
            return Failure(IoErrorMessage(destination));
    }
    // A move deletes its records only after this: the copies must surely be there.
    if (!to->Close())
        return Failure(IoErrorMessage(destination));
    return ChangeResult{true, {}};
}

std::string OldCopyLiveMessage(const std::filesystem::path& path) {
    return IoErrorMessage(path) +
           "\n編集結果は新しいメモとして保存しましたが、元のメモを削除できませんでした。"
           "元のメモも残っています。";
}

SaveResult SaveEditedRecord(const std::filesystem::path& path, TReportRecord& entry,
                            std::string_view subject, std::string_view window, std::string_view url,
                            const std::vector<std::string>& lines) {
    SaveResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Change);
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    const RecordCheck check = CheckRecord(*file, entry);
    if (check != RecordCheck::AsRead) {
        result.Message = check == RecordCheck::ReadFailed ? IoErrorMessage(path)
                                                          : std::string(ChangedDeleteMessage);
        return result;
    }
    const std::string header = BuildHeaderLine(entry.Date, entry.Time, subject, window, url);
    const std::string record = BuildRecord(entry.Date, entry.Time, subject, window, url, lines);
    // The new record goes in first: if the append fails, the old one is still live.
    const std::optional<std::int64_t> at = AppendOnNewLine(*file, record);
    if (!at) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    const std::int64_t oldHeader = entry.HeaderPos;
    result.Appended = true;
    entry.HeaderPos = *at;
    entry.BodyPos = *at + static_cast<std::int64_t>(header.size());
    entry.EndPos = *at + static_cast<std::int64_t>(record.size());
    entry.Subject = std::string(subject);
    entry.Window = std::string(window);
    entry.URL = std::string(url);
    entry.Digest = DigestOf(std::string_view(record).substr(1));
    if (!file->WriteAt(oldHeader, std::string_view(&DeletedMarkerByte, 1)) || !file->Close()) {
        // Both copies are live now; the memo is shown twice at the next scan but not lost.
        result.Message = OldCopyLiveMessage(path);
        return result;
    }
    result.Ok = true;
    return result;
}

} // namespace snipcase
