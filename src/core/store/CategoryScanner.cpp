#include "core/store/CategoryScanner.h"

#include "core/io/IoErrorMessage.h"
#include "core/store/LargeMemory.h"
#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordDigest.h"
#include "core/store/RecordFormat.h"
#include "core/store/ScanSplit.h"
#include "core/store/StampOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace snipcase {
namespace {

std::string_view TabFieldView(std::string_view line, int n) {
    if (n < 1)
        return {};
    std::size_t start = 0;
    for (int field = 1; field < n; ++field) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos)
            return {};
        start = tab + 1;
    }
    const std::size_t tab = line.find('\t', start);
    return line.substr(start, tab == std::string_view::npos ? line.size() - start : tab - start);
}

// The text of a line as the scan sees it: cut at its first NUL byte.
std::string_view CutAtNul(std::string_view text) {
    const auto* nul = static_cast<const char*>(std::memchr(text.data(), '\0', text.size()));
    return nul == nullptr ? text : text.substr(0, static_cast<std::size_t>(nul - text.data()));
}

// The five header fields of an accepted header's text in one pass (TabFieldView of 1..5).
std::array<std::string_view, 5> HeaderFields(std::string_view text) {
    std::array<std::string_view, 5> fields{};
    std::size_t start = 0;
    for (std::string_view& field : fields) {
        const std::size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) {
            field = text.substr(start);
            break;
        }
        field = text.substr(start, tab - start);
        start = tab + 1;
    }
    return fields;
}

// The full index as the lines of the line rule pass: the records, and the digest of the live
// record still open (its bytes after the marker, up to the next accepted header). The open
// record's bytes are held in the reader's buffer and digested in one piece when it closes, or
// before a refill would drop them.
struct IndexBuilder {
    TReportList& Records;
    LineReader& Reader;
    RecordDigest Open;
    std::int64_t DigestFrom = -1; // the open record's first byte not yet digested; -1: none open
    bool Digests = true;          // false: the records' digests are left 0

    bool IsOpen() const noexcept { return DigestFrom >= 0; }

    void BeforeRefill() {
        if (!IsOpen() || !Digests)
            return;
        Open.Update(Reader.Held(DigestFrom, Reader.Position()));
        DigestFrom = Reader.Position();
        Reader.Hold(DigestFrom);
    }

    void Close(std::int64_t endPos) {
        if (!IsOpen())
            return;
        Records.SetEndPos(Records.size() - 1, endPos);
        if (Digests) {
            Open.Update(Reader.Held(DigestFrom, endPos));
            Records.SetDigest(Records.size() - 1, Open.Finish());
            Reader.Hold(-1);
        }
        DigestFrom = -1;
    }

    void Line(const RuleLine& line, MarkerKind kind) {
        if (kind == MarkerKind::None)
            return;
        Close(line.Start);
        if (kind == MarkerKind::Deleted)
            return;
        const std::array<std::string_view, 5> f = HeaderFields(CutAtNul(line.Text));
        Records.Append(line.Start, line.Start + line.Length, -1, f[0].substr(LiveMarker.size(), 8),
                       f[1], f[2], f[3], f[4]);
        DigestFrom = line.Start + 1;
        if (Digests) {
            Open = RecordDigest{};
            Reader.Hold(DigestFrom);
        }
    }
};

// The live records as the lines of the line rule pass, each handed on once its end is known,
// with its bytes held in the reader's buffer until then.
struct RecordPass {
    const RecordVisit& Visit;
    LineReader& Reader;
    RecordSpan Open{-1, -1, -1};
    std::size_t Records = 0;

    bool IsOpen() const noexcept { return Open.HeaderPos >= 0; }
    void BeforeRefill() noexcept {}

    void Close(std::int64_t endPos) {
        if (!IsOpen())
            return;
        Open.EndPos = endPos;
        if (Visit)
            Visit(Open, Reader.Held(Open.HeaderPos, endPos));
        Open.HeaderPos = -1;
        Reader.Hold(-1);
    }

    void Line(const RuleLine& line, MarkerKind kind) {
        if (kind == MarkerKind::None)
            return;
        Close(line.Start);
        if (kind == MarkerKind::Deleted)
            return;
        Open = {line.Start, line.Start + line.Length, -1};
        ++Records;
        if (Visit)
            Reader.Hold(line.Start);
    }
};

// Hands builder the lines of the part [start, stop) of the file: from start (a line start) on,
// until a line at or after stop that is an accepted header or comes while no record is open,
// or the end of the file; the open record is closed there. The offset where it ended, or
// nullopt on a read error or when ticker stopped it.
template <typename Builder>
std::optional<std::int64_t> ScanLines(LineReader& reader, std::int64_t start, std::int64_t stop,
                                      Builder& builder, ScanTicker* ticker) {
    reader.StartAt(start);
    if (ticker != nullptr)
        ticker->StartPart(start);
    RuleLine line;
    for (;;) {
        if (reader.RefillsNext())
            builder.BeforeRefill();
        if (!reader.Next(line))
            break;
        if (ticker != nullptr && !ticker->Tick(line.Start))
            return std::nullopt;
        // Most lines are body lines: their first byte rules them out without a call.
        const MarkerKind kind = line.IsPiece || !MayStartWithMarker(line.Text)
                                    ? MarkerKind::None
                                    : AcceptedHeader(line.Text);
        if (line.Start >= stop && (kind != MarkerKind::None || !builder.IsOpen())) {
            builder.Close(line.Start);
            return line.Start;
        }
        builder.Line(line, kind);
    }
    if (reader.Failed())
        return std::nullopt;
    builder.Close(reader.Position());
    return reader.Position();
}

// The read buffer of an index scan: large enough that refills cost nothing beside the lines,
// small enough to stay in the processor's caches.
constexpr std::size_t DefaultReadBuffer = std::size_t{1} << 20;

// From this file size on, the index is built in whole blocks and chunks from the start.
constexpr std::int64_t LargeListFileBytes = std::int64_t{8} << 20;

// The newest-first order of an index, begun while the scan runs: as each part joins the
// index, the stamps of its records (still in the processor's caches) are packed above their
// indexes, so that only the radix sort is left once the last part is in, and not even that
// when the stamps came in date order. Stamps of another shape, or too many records for the
// packing, leave it to SortByDateTime at the end.
class NewestFirst final {
public:
    // Adds the keys of records [keys' size, end of the list), which hold the file's first
    // bytesIn of fileBytes.
    void Add(const TReportList& records, std::int64_t bytesIn, std::int64_t fileBytes) {
        const std::size_t end = records.size();
        if (end >= (std::size_t{1} << StampIndexBits))
            packed_ = false;
        if (!packed_)
            return;
        // Room at once for the records the first part foretells, with a little to spare: a
        // doubling level would fill twice its size in fresh memory.
        if (keys_.capacity() == 0 && end > 0 && bytesIn > 0 && bytesIn < fileBytes) {
            const double foretold = static_cast<double>(end) * static_cast<double>(fileBytes) /
                                    static_cast<double>(bytesIn);
            keys_.reserve(static_cast<std::size_t>(
                std::min(foretold * 1.05 + 4096.0, static_cast<double>(StampIndexMask))));
        }
        for (std::size_t index = keys_.size(); index < end; ++index) {
            const ReportRecordView r = records[index];
            const std::optional<std::uint64_t> stamp = DigitStamp(r.Date, r.Time);
            if (!stamp) {
                packed_ = false;
                return;
            }
            inDateOrder_ = inDateOrder_ && *stamp >= lastStamp_;
            lastStamp_ = *stamp;
            keys_.push_back(StampAboveIndex(*stamp, -1, index));
        }
    }

    // The records' indexes, newest first (equal stamps in file order), into result's level 0,
    // and the records numbered in that order, the newest with the highest number.
    void Finish(ScanResult& result) {
        Add(result.Records, 0, 0);
        TLevelList& level = result.Level0;
        if (packed_) {
            if (inDateOrder_)
                ReverseKeepingTies(keys_);
            else
                SortIndexesByStampAbove(keys_);
            // A level much larger than its records (foretold wrongly) is cut to size.
            if (keys_.capacity() - keys_.size() > keys_.size() / 8)
                level.assign(keys_.begin(), keys_.end());
            else
                level = std::move(keys_);
        } else {
            level.resize(result.Records.size());
            for (std::size_t i = 0; i < level.size(); ++i)
                level[i] = i;
            SortByDateTime(result.Records, level, -1);
        }
        // Numbering in the level's order would reach the entries in date order, a cache
        // miss each; the numbers are put in a table by index first, and the entries numbered
        // in their own order.
        const std::size_t count = level.size();
        const LargeArray<std::int32_t> numbers =
            MakeLargeArray<std::int32_t>(count, count * sizeof(std::int32_t) >= LargeMemoryFrom);
        for (std::size_t i = 0; i < count; ++i)
            numbers[level[i]] = static_cast<std::int32_t>(count - i);
        for (std::size_t index = 0; index < count; ++index)
            result.Records.SetNo(index, numbers[index]);
    }

private:
    // Newest first for keys whose stamps never fall in file order (as appends leave a file):
    // the file backwards, each run of equal stamps kept in file order, and the indexes taken
    // back out, which is what the sort gives.
    static void ReverseKeepingTies(TLevelList& keys) {
        std::reverse(keys.begin(), keys.end());
        for (auto run = keys.begin(); run != keys.end();) {
            const std::size_t stamp = *run >> StampIndexBits;
            auto end = run + 1;
            while (end != keys.end() && *end >> StampIndexBits == stamp)
                ++end;
            std::reverse(run, end);
            run = end;
        }
        for (std::size_t& key : keys)
            key &= StampIndexMask;
    }

    TLevelList keys_;
    bool packed_ = true;
    bool inDateOrder_ = true; // every stamp so far at or after the one before it
    std::uint64_t lastStamp_ = 0;
};

} // namespace

std::string GetTabField(std::string_view line, int n) {
    return std::string(TabFieldView(line, n));
}

int CompareDateTime(const ReportRecordView& a, const ReportRecordView& b, int sortDirection) {
    int c = a.Date.compare(b.Date);
    if (c == 0)
        c = a.Time.compare(b.Time);
    c = (c > 0) - (c < 0);
    return c * sortDirection;
}

namespace {

// Date and Time are at most 8 bytes and never hold a NUL (the scan cuts there), so packing
// each into a big-endian 64-bit number padded with zero bytes orders exactly as the byte-wise
// comparison does, and the sort compares two integers instead of two strings.
std::uint64_t PackStamp(std::string_view text) {
    std::uint64_t key = 0;
    const std::size_t n = std::min<std::size_t>(text.size(), 8);
    for (std::size_t i = 0; i < 8; ++i)
        key = (key << 8) | (i < n ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
}

// The position in the level breaks ties, so an unstable sort (no merge buffer beside the
// keys) leaves equal stamps in their order in the level.
struct StampKey {
    std::uint64_t Date;
    std::uint64_t Time;
    std::uint32_t Position; // in the level before the sort
    std::uint32_t Index;    // the entry
};

} // namespace

void SortByDateTime(const TReportList& list, TLevelList& level, int sortDirection) {
    if (level.size() > std::numeric_limits<std::uint32_t>::max() ||
        list.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("narrowing level too large to sort");
    if (SortByDigitStamps(list.size(), level, sortDirection < 0 ? -1 : 1, [&](std::size_t index) {
            const ReportRecordView r = list[index];
            return DigitStamp(r.Date, r.Time);
        }))
        return;
    std::vector<StampKey, LargeAllocator<StampKey>> keys;
    keys.reserve(level.size());
    for (std::size_t i = 0; i < level.size(); ++i) {
        const ReportRecordView r = list[level[i]];
        keys.push_back({PackStamp(r.Date), PackStamp(r.Time), static_cast<std::uint32_t>(i),
                        static_cast<std::uint32_t>(level[i])});
    }
    const int direction = sortDirection < 0 ? -1 : 1;
    std::sort(keys.begin(), keys.end(), [direction](const StampKey& a, const StampKey& b) {
        if (a.Date != b.Date)
            return (a.Date < b.Date) == (direction > 0);
        if (a.Time != b.Time)
            return (a.Time < b.Time) == (direction > 0);
        return a.Position < b.Position;
    });
    for (std::size_t i = 0; i < keys.size(); ++i)
        level[i] = keys[i].Index;
}

MarkerKind AcceptedHeader(std::string_view lineText) {
    // Most lines are body lines: look at the marker before cutting the text at a NUL (a NUL
    // among the first 8 bytes never matches a marker anyway).
    const MarkerKind kind = MarkerOf(lineText);
    if (kind == MarkerKind::None)
        return kind;
    return TabFieldView(CutAtNul(lineText), 2).size() <= 8 ? kind : MarkerKind::None;
}

ScanResult ScanCategoryFile(const std::filesystem::path& path, const ScanProgress& progress,
                            const ScanSplit& split, RecordDigests digests) {
    ScanResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    result.Opened = file.has_value();
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    const std::int64_t size = file->Size();
    const std::vector<ScanPart> parts = SplitForScan(*file, size, split);
    // The first part is scanned into the index itself; each other part into a list of its own
    // whose records join the index once the parts before it are in: the entries are copied,
    // and the texts too, or the text chunks handed over when the part filled any. The emptied
    // lists are filled again by later parts, so a scan in many parts fills a few lists' blocks,
    // not one set for each part.
    std::vector<TReportList> lists(parts.size());
    std::vector<TReportList> spare;
    std::mutex spareMutex;
    const bool large = size >= LargeListFileBytes;
    NewestFirst order;
    const PartsOutcome outcome = RunScanParts(
        *file, parts.size(), split, DefaultReadBuffer, progress,
        [&](std::size_t k, LineReader& reader, ScanTicker& ticker) {
            if (k != 0) {
                const std::lock_guard lock(spareMutex);
                if (!spare.empty()) {
                    lists[k] = std::move(spare.back());
                    spare.pop_back();
                }
            }
            TReportList& into = k == 0 ? result.Records : lists[k];
            if (large)
                into.ReserveLarge();
            IndexBuilder builder{into, reader, RecordDigest{}, -1, digests == RecordDigests::Taken};
            return ScanLines(reader, parts[k].Start, parts[k].Stop, builder, &ticker);
        },
        [&](std::size_t k) {
            if (k != 0) {
                result.Records.AppendTaking(lists[k]);
                const std::lock_guard lock(spareMutex);
                spare.push_back(std::move(lists[k]));
            }
            order.Add(result.Records, std::min(parts[k].Stop, size), size);
        });
    if (outcome.Cancelled || outcome.Failed) {
        result.Records.clear();
        result.Cancelled = outcome.Cancelled;
        result.ReadError = outcome.Failed;
        if (outcome.Failed)
            result.Message = IoErrorMessage(path);
        return result;
    }
    // The part lists go first: the sort's memory then comes from pages that were just in use,
    // which cost less than fresh ones.
    spare = {};
    lists = {};
    result.Records.ShrinkToFit();
    order.Finish(result);
    return result;
}

std::optional<TReportList> ScanOpenFile(const LockedFile& file) {
    TReportList records;
    LineReader reader(file);
    IndexBuilder builder{records, reader, RecordDigest{}, -1};
    if (!ScanLines(reader, 0, ScanUnbounded, builder, nullptr))
        return std::nullopt;
    records.ShrinkToFit();
    return records;
}

RecordPassResult ForEachLiveRecord(const std::filesystem::path& path, const RecordVisit& visit,
                                   std::size_t bufferSize) {
    RecordPassResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    LineReader reader(*file, bufferSize);
    RecordPass pass{visit, reader};
    if (!ScanLines(reader, 0, ScanUnbounded, pass, nullptr)) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    result.Records = pass.Records;
    result.Ok = true;
    return result;
}

RecordCountResult CountLiveRecords(const std::filesystem::path& path, const RecordTest& test,
                                   const ScanSplit& split, std::size_t bufferSize) {
    RecordCountResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    const std::vector<ScanPart> parts = SplitForScan(*file, file->Size(), split);
    std::vector<std::pair<std::size_t, std::size_t>> counts(parts.size());
    const PartsOutcome outcome =
        RunScanParts(*file, parts.size(), split, bufferSize, {},
                     [&](std::size_t k, LineReader& reader, ScanTicker& ticker) {
                         std::size_t passed = 0;
                         const RecordVisit visit = [&](const RecordSpan&, std::string_view bytes) {
                             passed += test(bytes) ? 1 : 0;
                         };
                         const RecordVisit chosen = test ? visit : RecordVisit{};
                         RecordPass pass{chosen, reader};
                         const std::optional<std::int64_t> end =
                             ScanLines(reader, parts[k].Start, parts[k].Stop, pass, &ticker);
                         counts[k] = {pass.Records, test ? passed : pass.Records};
                         return end;
                     });
    if (outcome.Failed) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    for (const auto& [records, passed] : counts) {
        result.Records += records;
        result.Passed += passed;
    }
    result.Ok = true;
    return result;
}

RangeResult ReadRecordRange(const std::filesystem::path& path, std::int64_t from, std::int64_t to) {
    RangeResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    if (!file || from < 0) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    if (to > from) {
        // Never allocate beyond what the file holds, whatever offsets we were given.
        const std::int64_t size = file->Size();
        const std::int64_t end = std::min(to, std::max(size, from));
        result.Bytes.resize(static_cast<std::size_t>(end - from));
        const std::int64_t got = file->ReadAt(from, result.Bytes);
        if (got < 0) {
            result.Message = IoErrorMessage(path);
            result.Bytes.clear();
            return result;
        }
        result.Bytes.resize(static_cast<std::size_t>(got));
    }
    result.Ok = true;
    return result;
}

} // namespace snipcase
