#include "core/search/RecordSearch.h"

#include "core/io/IoErrorMessage.h"
#include "core/store/LockedFile.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace snipcase {

namespace {

// Records are read through a window of at least this size, so a level in file order costs a
// handful of reads however many memos it holds.
constexpr std::int64_t ReadBlock = std::int64_t{8} << 20;

// Record bytes between two progress reports.
constexpr std::int64_t ProgressStep = std::int64_t{1} << 20;

class RangeWindow final {
public:
    explicit RangeWindow(const LockedFile& file) : file_(file) {}

    // The bytes [from, to) as far as the file holds them; nullopt on a read error.
    std::optional<std::string_view> Get(std::int64_t from, std::int64_t to) {
        if (from >= endOfFile_)
            return std::string_view();
        const std::int64_t limit = std::min(to, endOfFile_);
        if (from < offset_ || limit > offset_ + length_) {
            if (!Fill(from, to))
                return std::nullopt;
        }
        const std::int64_t end = std::min(to, offset_ + length_);
        if (end <= from)
            return std::string_view();
        return std::string_view(buffer_.data() + (from - offset_),
                                static_cast<std::size_t>(end - from));
    }

private:
    bool Fill(std::int64_t from, std::int64_t to) {
        const std::int64_t want = std::max(ReadBlock, to - from);
        const std::int64_t room = std::min(want, std::max<std::int64_t>(endOfFile_ - from, 0));
        if (buffer_.size() < static_cast<std::size_t>(room))
            buffer_.resize(static_cast<std::size_t>(room));
        const std::int64_t got = file_.ReadAt(from, std::span<char>(buffer_.data(), room));
        if (got < 0)
            return false;
        offset_ = from;
        length_ = got;
        if (got < room)
            endOfFile_ = from + got;
        return true;
    }

    const LockedFile& file_;
    std::vector<char> buffer_;
    std::int64_t offset_ = 0;
    std::int64_t length_ = 0;
    std::int64_t endOfFile_ = INT64_MAX;
};

} // namespace

bool RecordContains(std::string_view recordBytes, const PreparedKeyword& keyword) {
    return keyword.Find(recordBytes).found;
}

bool RecordContains(std::string_view recordBytes, std::string_view keyword,
                    MatchSwitches switches) {
    return RecordContains(recordBytes, PreparedKeyword(keyword, switches));
}

PreparedSearch::PreparedSearch(const std::vector<std::string>& keywords, MatchSwitches switches) {
    keywords_.reserve(keywords.size());
    for (const std::string& keyword : keywords)
        if (!keyword.empty())
            keywords_.emplace_back(keyword, switches);
}

bool PreparedSearch::Hits(std::string_view recordBytes) const {
    return std::any_of(keywords_.begin(), keywords_.end(),
                       [&](const PreparedKeyword& k) { return RecordContains(recordBytes, k); });
}

EntrySearchResult SearchEntries(const std::filesystem::path& path,
                                const std::vector<RecordSpan>& entries,
                                const PreparedSearch& search, const ScanProgress& progress) {
    EntrySearchResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    const auto length = [&](std::size_t i) {
        const RecordSpan& e = entries[i];
        return e.HeaderPos < 0 ? std::int64_t{0}
                               : std::max<std::int64_t>(e.EndPos - e.HeaderPos, 0);
    };
    // Visit the entries in file order so that the window moves forward through the file.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!std::is_sorted(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return entries[a].HeaderPos < entries[b].HeaderPos;
        }))
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return entries[a].HeaderPos < entries[b].HeaderPos;
        });
    std::int64_t total = 0;
    if (progress)
        for (std::size_t i = 0; i < entries.size(); ++i)
            total += length(i);
    std::int64_t done = 0;
    std::int64_t nextReport = 0;
    std::vector<char> hit(entries.size(), 0);
    RangeWindow window(*file);
    for (const std::size_t i : order) {
        if (progress && done >= nextReport) {
            if (!progress(done, total)) {
                result.Cancelled = true;
                return result;
            }
            nextReport = done + ProgressStep;
        }
        const std::int64_t bytes = length(i);
        if (bytes == 0)
            continue;
        done += bytes;
        const RecordSpan& entry = entries[i];
        const std::optional<std::string_view> text = window.Get(entry.HeaderPos, entry.EndPos);
        if (!text) {
            result.Message = IoErrorMessage(path);
            return result;
        }
        hit[i] = search.Hits(*text) ? 1 : 0;
    }
    if (progress && !progress(total, total)) {
        result.Cancelled = true;
        return result;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (hit[i])
            result.Hits.push_back(i);
    result.Ok = true;
    return result;
}

LevelSearchResult SearchLevel(const std::filesystem::path& path, const TReportList& records,
                              const TLevelList& level, const PreparedSearch& search) {
    std::vector<RecordSpan> entries;
    entries.reserve(level.size());
    for (const std::size_t index : level) {
        const ReportRecordView record = records.at(index);
        entries.push_back({record.HeaderPos, record.BodyPos, record.EndPos});
    }
    EntrySearchResult found = SearchEntries(path, entries, search);
    LevelSearchResult result;
    result.Ok = found.Ok;
    result.Message = std::move(found.Message);
    result.Hits.reserve(found.Hits.size());
    for (const std::size_t position : found.Hits)
        result.Hits.push_back(level[position]);
    return result;
}

FileHitCount CountHitsInFile(const std::filesystem::path& path, const PreparedSearch& search) {
    FileHitCount result;
    // The prepared search only reads itself, so the parts of a large file test their records
    // on their own threads.
    const RecordCountResult count = search.Empty()
                                        ? CountLiveRecords(path, {})
                                        : CountLiveRecords(path, [&search](std::string_view bytes) {
                                              return search.Hits(bytes);
                                          });
    result.Ok = count.Ok;
    result.Message = count.Message;
    result.HitCount = count.Ok && !search.Empty() ? count.Passed : 0;
    return result;
}

} // namespace snipcase
