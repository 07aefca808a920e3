#include "core/search/RecordSearch.h"

#include "core/store/LockedFile.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace snipcase {

namespace {

// Records are read through a window of at least this size, so a level in file order costs a
// handful of reads however many memos it holds.
constexpr std::int64_t ReadBlock = std::int64_t{8} << 20;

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

LevelSearchResult SearchLevel(const std::filesystem::path& path, const TReportList& records,
                              const TLevelList& level, const PreparedSearch& search) {
    LevelSearchResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    // Visit the level in file order so that the window moves forward through the file.
    std::vector<std::size_t> order(level.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto headerOf = [&](std::size_t i) { return records.at(level[i]).HeaderPos; };
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return headerOf(a) < headerOf(b); });
    std::vector<char> hit(level.size(), 0);
    RangeWindow window(*file);
    for (const std::size_t i : order) {
        const ReportRecordView record = records.at(level[i]);
        if (record.EndPos - record.HeaderPos <= 0 || record.HeaderPos < 0)
            continue;
        const std::optional<std::string_view> bytes = window.Get(record.HeaderPos, record.EndPos);
        if (!bytes) {
            result.Message = IoErrorMessage(path);
            return result;
        }
        hit[i] = search.Hits(*bytes) ? 1 : 0;
    }
    for (std::size_t i = 0; i < level.size(); ++i)
        if (hit[i])
            result.Hits.push_back(level[i]);
    result.Ok = true;
    return result;
}

SpanSearchResult SearchSpans(const std::filesystem::path& path,
                             const std::vector<RecordSpan>& spans, const PreparedSearch& search) {
    SpanSearchResult result;
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    if (!file) {
        result.Message = IoErrorMessage(path);
        return result;
    }
    // Spans come in file order, so the window only ever moves forward.
    RangeWindow window(*file);
    for (const RecordSpan& span : spans) {
        if (span.EndPos - span.HeaderPos <= 0 || span.HeaderPos < 0)
            continue;
        const std::optional<std::string_view> bytes = window.Get(span.HeaderPos, span.EndPos);
        if (!bytes) {
            result.Message = IoErrorMessage(path);
            return result;
        }
        result.HitCount += search.Hits(*bytes) ? 1 : 0;
    }
    result.Ok = true;
    return result;
}

} // namespace snipcase
