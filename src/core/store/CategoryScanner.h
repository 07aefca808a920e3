#pragma once

// The record index of one category file: one entry of a TReportList (ReportList.h) per live
// record with its header fields and its three offsets, built by reading the file once from
// start to end.

#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"
#include "core/store/ReportList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

// Field n (from 1) of line, fields separated by TAB; empty when line has fewer fields.
std::string GetTabField(std::string_view line, int n);

// Byte-wise comparison of Date, then Time, multiplied by sortDirection (-1 newest first).
int CompareDateTime(const ReportRecordView& a, const ReportRecordView& b, int sortDirection);

// Sorts level by CompareDateTime; equal stamps keep their order in level.
void SortByDateTime(const TReportList& list, TLevelList& level, int sortDirection);

// How far a long scan has got: bytes done of total, reported now and then (about every MiB,
// first once the file is open). Returning false stops the scan, which then reports itself
// cancelled and keeps nothing. The scans call it on the thread that called them.
using ScanProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// How a scan of a large file is divided among threads (ScanSplit.h): parts of about PartBytes,
// each starting where the line rule starts a line whatever came before, scanned Threads at a
// time (0: one thread per processor, at most four) and joined in file order, which gives
// exactly what one thread reading the whole file gives. A file shorter than two parts is read
// whole by the calling thread. Small parts exist for tests.
struct ScanSplit {
    std::int64_t PartBytes = std::int64_t{16} << 20;
    unsigned Threads = 0;
};

struct [[nodiscard]] ScanResult {
    bool Opened = false;    // false: the file could not be opened (Message says so)
    bool ReadError = false; // true: a read failed after the open; Records is then empty
    bool Cancelled = false; // true: progress stopped the scan; Records is then empty
    std::string Message;    // path + "のI/Oエラー" on either failure, else empty
    TReportList Records;    // live records in file order, numbered
    TLevelList Level0;      // every index once, sorted newest first
    bool ListEmpty() const noexcept { return Records.empty(); }
};

// Scans a category file (opened in Read mode): header lines are lines of the line rule whose
// text (cut at a NUL) starts with a marker and whose field 2 has at most 8 bytes. Deleted
// headers end the record before them and are not listed. Level0 is sorted newest first and
// No is assigned: the entry at sorted position i gets count - i. progress, when given, is
// told how far the scan got and may stop it.
// split says how a large file is divided among threads; progress is told on the calling thread.
// Each record's Digest (RecordDigest.h), which a change checks the record against, is taken
// unless digests says Skipped: a scan for reading only then leaves it 0 and saves a pass of the
// processor over every byte.
enum class RecordDigests { Taken, Skipped };
ScanResult ScanCategoryFile(const std::filesystem::path& path, const ScanProgress& progress = {},
                            const ScanSplit& split = {},
                            RecordDigests digests = RecordDigests::Taken);

// The same scan over a file the caller has open (and locked, for a change that must find its
// records in the file it holds): the live records in file order, numbers unset. nullopt on a
// read error.
std::optional<TReportList> ScanOpenFile(const LockedFile& file);

// The scan's header rule for the text of one line of the line rule: the marker when the
// line is a record header (a marker in its first 8 bytes, and field 2 of its text, cut at the
// first NUL, at most 8 bytes long), else MarkerKind::None.
MarkerKind AcceptedHeader(std::string_view lineText);

// Where one live record lies, without its header fields.
struct RecordSpan {
    std::int64_t HeaderPos = 0;
    std::int64_t BodyPos = 0;
    std::int64_t EndPos = 0;
};

struct [[nodiscard]] RecordPassResult {
    bool Ok = false;
    std::string Message;     // path + "のI/Oエラー" when the file could not be opened or read
    std::size_t Records = 0; // live records passed
};

// A live record as a pass over the file meets it: its offsets and its bytes HeaderPos..EndPos,
// valid during the call only.
using RecordVisit = std::function<void(const RecordSpan& span, std::string_view bytes)>;

// The same scan as ScanCategoryFile, keeping nothing: each live record, once its end is
// found, is handed to visit (when given) in file order, its bytes taken from the read buffer
// of that same pass. For counting and searching every live record of a large file without
// building the index or reading the file twice. bufferSize is the read buffer's starting
// size (it grows to hold a record larger than half of it); small sizes exist for tests.
RecordPassResult ForEachLiveRecord(const std::filesystem::path& path, const RecordVisit& visit,
                                   std::size_t bufferSize = std::size_t{1} << 20);

// A test of one live record's bytes (HeaderPos..EndPos), called from several threads at once.
using RecordTest = std::function<bool(std::string_view bytes)>;

struct [[nodiscard]] RecordCountResult {
    bool Ok = false;
    std::string Message;     // path + "のI/Oエラー" when the file could not be opened or read
    std::size_t Records = 0; // live records
    std::size_t Passed = 0;  // of them, those that passed test (all of them without one)
};

// The live records of a file counted, and those whose bytes pass test (when given), with a
// large file divided among threads as split says: count and grep --count.
RecordCountResult CountLiveRecords(const std::filesystem::path& path, const RecordTest& test,
                                   const ScanSplit& split = {},
                                   std::size_t bufferSize = std::size_t{1} << 20);

struct [[nodiscard]] RangeResult {
    bool Ok = false;
    std::string Message; // path + "のI/Oエラー" on failure
    std::string Bytes;   // the bytes from..to (fewer if the file is now shorter)
};

// Reads the bytes [from, to) of a category file with one read (Read mode), for the memo view
// (BodyPos..EndPos) and for search (HeaderPos..EndPos).
RangeResult ReadRecordRange(const std::filesystem::path& path, std::int64_t from, std::int64_t to);

} // namespace snipcase
