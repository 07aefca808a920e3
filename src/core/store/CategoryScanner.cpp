#include "core/store/CategoryScanner.h"

#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"

#include <algorithm>
#include <cstring>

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

// Handles one line of the line rule; returns false when the line is not a header.
void ScanLine(const RuleLine& line, TReportList& records) {
    if (line.IsPiece)
        return;
    const std::string_view text = CutAtNul(line.Text);
    const MarkerKind kind = MarkerOf(text);
    if (kind == MarkerKind::None)
        return;
    const std::string_view time = TabFieldView(text, 2);
    if (time.size() > 8)
        return;
    if (!records.empty() && records.back().EndPos == -1)
        records.back().EndPos = line.Start;
    if (kind == MarkerKind::Deleted)
        return;
    TReportRecord record;
    record.HeaderPos = line.Start;
    record.BodyPos = line.Start + line.Length;
    record.Date = std::string(TabFieldView(text, 1).substr(LiveMarker.size(), 8));
    record.Time = std::string(time);
    record.Subject = std::string(TabFieldView(text, 3));
    record.Window = std::string(TabFieldView(text, 4));
    record.URL = std::string(TabFieldView(text, 5));
    records.push_back(std::move(record));
}

void NumberAndSort(ScanResult& result) {
    result.Level0.resize(result.Records.size());
    for (std::size_t i = 0; i < result.Level0.size(); ++i)
        result.Level0[i] = i;
    SortByDateTime(result.Records, result.Level0, -1);
    const auto count = static_cast<std::int32_t>(result.Level0.size());
    for (std::size_t i = 0; i < result.Level0.size(); ++i)
        result.Records[result.Level0[i]].No = count - static_cast<std::int32_t>(i);
}

} // namespace

std::string GetTabField(std::string_view line, int n) {
    return std::string(TabFieldView(line, n));
}

int CompareDateTime(const TReportRecord& a, const TReportRecord& b, int sortDirection) {
    int c = a.Date.compare(b.Date);
    if (c == 0)
        c = a.Time.compare(b.Time);
    c = (c > 0) - (c < 0);
    return c * sortDirection;
}

void SortByDateTime(const TReportList& list, TLevelList& level, int sortDirection) {
    std::stable_sort(level.begin(), level.end(), [&](std::size_t a, std::size_t b) {
        return CompareDateTime(list[a], list[b], sortDirection) < 0;
    });
}

ScanResult ScanCategoryFile(const std::filesystem::path& path) {
    ScanResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    result.Opened = true;
    LineReader reader(*file);
    RuleLine line;
    while (reader.Next(line))
        ScanLine(line, result.Records);
    if (reader.Failed()) {
        result.ReadError = true;
        result.Message = IoErrorMessage(path);
        result.Records.clear();
        return result;
    }
    if (!result.Records.empty() && result.Records.back().EndPos == -1)
        result.Records.back().EndPos = reader.Position();
    NumberAndSort(result);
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
