#include "core/store/CategoryScanner.h"

#include "core/io/IoErrorMessage.h"
#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordDigest.h"
#include "core/store/RecordFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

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

// The full index as the lines of the line rule pass: the records, and the digest of the live
// record still open (its bytes after the marker, up to the next accepted header).
struct IndexBuilder {
    TReportList& Records;
    RecordDigest Open;
    bool Digesting = false;

    void CloseOpenRecord(std::int64_t endPos) {
        if (!Digesting)
            return;
        Records.SetEndPos(Records.size() - 1, endPos);
        Records.SetDigest(Records.size() - 1, Open.Finish());
        Digesting = false;
    }

    void Line(const RuleLine& line) {
        const MarkerKind kind = line.IsPiece ? MarkerKind::None : AcceptedHeader(line.Text);
        if (kind == MarkerKind::None) {
            if (Digesting)
                Open.Update(line.Bytes());
            return;
        }
        CloseOpenRecord(line.Start);
        if (kind == MarkerKind::Deleted)
            return;
        const std::string_view text = CutAtNul(line.Text);
        Records.Append(line.Start, line.Start + line.Length, -1,
                       TabFieldView(text, 1).substr(LiveMarker.size(), 8), TabFieldView(text, 2),
                       TabFieldView(text, 3), TabFieldView(text, 4), TabFieldView(text, 5));
        Open = RecordDigest{};
        Open.Update(line.Bytes().substr(1));
        Digesting = true;
    }
};

// The live records as the lines of the line rule pass, each handed on once its end is known,
// with its bytes held in the reader's buffer until then.
struct RecordPass {
    const RecordVisit& Visit;
    LineReader& Reader;
    RecordSpan Open{-1, -1, -1};
    std::size_t Records = 0;

    void Close(std::int64_t endPos) {
        if (Open.HeaderPos < 0)
            return;
        Open.EndPos = endPos;
        if (Visit)
            Visit(Open, Reader.Held(Open.HeaderPos, endPos));
        Open.HeaderPos = -1;
    }

    void Line(const RuleLine& line) {
        if (line.IsPiece)
            return;
        const MarkerKind kind = AcceptedHeader(line.Text);
        if (kind == MarkerKind::None)
            return;
        Close(line.Start);
        if (kind == MarkerKind::Deleted) {
            Reader.Hold(-1);
            return;
        }
        Open = {line.Start, line.Start + line.Length, -1};
        ++Records;
        if (Visit)
            Reader.Hold(line.Start);
    }
};

// Bytes between two progress reports: often enough for a smooth percentage and a quick stop,
// rare enough to cost nothing beside the scan.
constexpr std::int64_t ProgressStep = std::int64_t{1} << 20;

// Runs the line rule over the whole file, handing each line to handle; false on a failed
// open or read (message set) and when progress stopped it (cancelled set), else the offset
// where the file ended.
template <typename Handle>
std::optional<std::int64_t> ForEachLine(const std::filesystem::path& path, std::string& message,
                                        bool& opened, const ScanProgress& progress, bool& cancelled,
                                        Handle handle) {
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    opened = file.has_value();
    if (!file) {
        message = IoErrorMessage(path);
        return std::nullopt;
    }
    const std::int64_t total = progress ? std::max<std::int64_t>(file->Size(), 0) : 0;
    std::int64_t nextReport = 0;
    LineReader reader(*file);
    RuleLine line;
    while (reader.Next(line)) {
        if (progress && line.Start >= nextReport) {
            if (!progress(line.Start, total)) {
                cancelled = true;
                return std::nullopt;
            }
            nextReport = line.Start + ProgressStep;
        }
        handle(line);
    }
    if (reader.Failed()) {
        message = IoErrorMessage(path);
        return std::nullopt;
    }
    if (progress && !progress(reader.Position(), total)) {
        cancelled = true;
        return std::nullopt;
    }
    return reader.Position();
}

void NumberAndSort(ScanResult& result) {
    result.Level0.resize(result.Records.size());
    for (std::size_t i = 0; i < result.Level0.size(); ++i)
        result.Level0[i] = i;
    SortByDateTime(result.Records, result.Level0, -1);
    const auto count = static_cast<std::int32_t>(result.Level0.size());
    for (std::size_t i = 0; i < result.Level0.size(); ++i)
        result.Records.SetNo(result.Level0[i], count - static_cast<std::int32_t>(i));
}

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
    std::vector<StampKey> keys;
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

ScanResult ScanCategoryFile(const std::filesystem::path& path, const ScanProgress& progress) {
    ScanResult result;
    IndexBuilder builder{result.Records, RecordDigest{}, false};
    const std::optional<std::int64_t> end =
        ForEachLine(path, result.Message, result.Opened, progress, result.Cancelled,
                    [&](const RuleLine& line) { builder.Line(line); });
    if (!end) {
        result.ReadError = result.Opened && !result.Cancelled;
        result.Records.clear();
        return result;
    }
    builder.CloseOpenRecord(*end);
    result.Records.ShrinkToFit();
    NumberAndSort(result);
    return result;
}

std::optional<TReportList> ScanOpenFile(const LockedFile& file) {
    TReportList records;
    IndexBuilder builder{records, RecordDigest{}, false};
    LineReader reader(file);
    RuleLine line;
    while (reader.Next(line))
        builder.Line(line);
    if (reader.Failed())
        return std::nullopt;
    builder.CloseOpenRecord(reader.Position());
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
    RuleLine line;
    while (reader.Next(line))
        pass.Line(line);
    if (reader.Failed()) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    pass.Close(reader.Position());
    result.Records = pass.Records;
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
