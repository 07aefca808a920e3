#pragma once

// Changes to category files made in place: appending a record, deleting marked records by
// overwriting their marker, copying marked records to another category, and saving an edited
// record. Every change trusts an indexed offset only while the record read there is still
// there: the live marker, then the very bytes the index was built from (its length and
// digest, ReportList.h). Another record at the same offset, as a compaction or a file brought
// from another machine may leave, counts as a changed file.

#include "core/Outcome.h"
#include "core/store/CategoryScanner.h"
#include "core/store/LockedFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

// A change of records in a category file.
using ChangeResult = Outcome;

// Appends recordBytes (a whole record, marker first) to file so that its header starts a line
// whatever the file's tail holds: a line left open by a torn write is ended first (CR LF, or
// a lone CR after 3999 bytes). Bytes already in the file never change. One write; on failure
// the file is cut back to its old length. Returns the offset of the record's marker.
[[nodiscard]] std::optional<std::int64_t> AppendOnNewLine(LockedFile& file,
                                                          std::string_view recordBytes);

// Appends a record (BuildRecord bytes) to an existing category file with one write (Change
// mode), on a line of its own. On failure the file keeps its old length; Message is path +
// "のI/Oエラー".
ChangeResult AppendRecord(const std::filesystem::path& path, std::string_view recordBytes);

// Marks every entry with Marked set as deleted, in list order. In a file that a sync tool put in
// place of the one read while the marks were written, each record is looked up by its bytes and
// marked only where exactly one live record has them. Stops at the first entry that is no
// longer as read (or not found so):
// "ファイルの内容が読み込み時と変化しているため削除できませんでした" (entries handled before stay
// deleted). The caller scans the file again afterwards.
ChangeResult DeleteMarkedRecords(const std::filesystem::path& path, const TReportList& list);

// Appends the whole range (HeaderPos..EndPos) of every marked entry, in list order, to the
// existing file destination. Ok is the "went through" flag that a move needs before it deletes.
// A record no longer as read: "ファイルの内容が読み込み時と変化しているためコピーできませんでした".
ChangeResult CopyMarkedRecords(const std::filesystem::path& source,
                               const std::filesystem::path& destination, const TReportList& list);

// The outcome of saving an edited record. Appended: the new copy is in the file and the entry
// points at it (also when Ok is false because the old copy could not be marked deleted).
// Ok: appended and the old copy marked deleted.
struct [[nodiscard]] SaveResult final : Outcome {
    bool Appended = false; // the entry now describes the new copy
};

// Saves an edited record: checks that the old record is as read, appends a new live record with the
// entry's Date and Time and the given fields and lines, then marks the old record deleted. A failed
// check or append changes nothing (the file is cut back). If the old copy cannot be marked
// deleted after the append, the entry points at the new copy and Message says that the old
// copy is still live: both copies stand in the file, nothing is lost. On success the entry's
// offsets point at the new record and its Subject, Window and URL are the new ones; No, Date,
// Time and Marked stay, its Digest is the new copy's. A record no longer as read: the
// deletion message above.
SaveResult SaveEditedRecord(const std::filesystem::path& path, TReportRecord& entry,
                            std::string_view subject, std::string_view window, std::string_view url,
                            const std::vector<std::string>& lines);

// The message when a save appended its new copy but could not mark the old one deleted.
std::string OldCopyLiveMessage(const std::filesystem::path& path);

} // namespace snipcase
