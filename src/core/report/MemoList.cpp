#include "core/report/MemoList.h"

#include "core/search/Keywords.h"
#include "core/search/Matcher.h"
#include "core/search/RecordSearch.h"
#include "core/text/Cp932.h"

#include <algorithm>
#include <utility>

namespace snipcase {

std::string NoHitsMessage(std::string_view keywordText) {
    // Messages are UTF-8, as every message of the store; the keyword text is CP932.
    return "検索文字列[" + Cp932ToUtf8(keywordText) + "]を含むデータはありませんでした";
}

LoadResult MemoList::Load(std::string category, std::filesystem::path file) {
    category_ = std::move(category);
    file_ = std::move(file);
    return Reload();
}

void MemoList::ClearIndex() noexcept {
    records_.clear();
    levels_.Reset({});
    markedCount_ = 0;
    sortColumn_ = DateColumn;
    sortDirection_ = -1;
    ++generation_;
}

LoadResult MemoList::Reload() {
    // The old index goes first, so a reload never holds two of them.
    ClearIndex();
    if (deferLoads_) {
        loadPending_ = true;
        return LoadResult{LoadOutcome::Pending, {}};
    }
    return Adopt(ScanCategoryFile(file_));
}

LoadResult MemoList::Adopt(ScanResult scan) {
    ClearIndex();
    loadPending_ = false;
    LoadResult result;
    result.Message = std::move(scan.Message);
    if (scan.Cancelled) {
        result.Outcome = LoadOutcome::Cancelled;
        return result;
    }
    if (!scan.Opened)
        return result; // OpenFailed
    if (scan.ReadError) {
        result.Outcome = LoadOutcome::ReadFailed;
        return result;
    }
    records_ = std::move(scan.Records);
    levels_.Reset(std::move(scan.Level0));
    result.Outcome = records_.empty() ? LoadOutcome::NoRecords : LoadOutcome::Records;
    return result;
}

int MemoList::LastRow() const noexcept {
    return ListEmpty() ? 0 : static_cast<int>(levels_.Current().size());
}

int MemoList::RowCount() const noexcept {
    return ListEmpty() ? 2 : LastRow() + 1;
}

std::optional<std::size_t> MemoList::IndexAt(int row) const {
    if (row < 1 || row > LastRow())
        return std::nullopt;
    return levels_.Current()[static_cast<std::size_t>(row - 1)];
}

std::optional<ReportRecordView> MemoList::RecordAt(int row) const {
    const std::optional<std::size_t> index = IndexAt(row);
    if (!index)
        return std::nullopt;
    return records_[*index];
}

int MemoList::SortKeyOf(int column) noexcept {
    switch (column) {
    case DateColumn:
        return SortByDate;
    case SubjectColumn:
        return SortBySubject;
    case WindowColumn:
        return SortByWindow;
    case UrlColumn:
        return SortByURL;
    default:
        return -1;
    }
}

bool MemoList::Sort(int column) {
    const int key = SortKeyOf(column);
    if (ListEmpty() || key < 0)
        return false;
    sortColumn_ = column;
    SortLevel(records_, levels_.CurrentForSort(), key, sortDirection_, collator_);
    return true;
}

void MemoList::SetDirection(int direction) {
    sortDirection_ = direction < 0 ? -1 : 1;
    SortLevel(records_, levels_.CurrentForSort(), SortKeyOf(sortColumn_), sortDirection_,
              collator_);
}

bool MemoList::SetMark(std::size_t index, bool marked) noexcept {
    if (!records_.SetMarked(index, marked))
        return false;
    if (marked)
        ++markedCount_;
    else
        --markedCount_;
    return true;
}

std::size_t MemoList::SetMarks(int firstRow, int lastRow, bool marked) {
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, LastRow());
    std::size_t changed = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        changed += SetMark(*IndexAt(row), marked) ? 1 : 0;
    return changed;
}

std::size_t MemoList::Mark(int firstRow, int lastRow) {
    return SetMarks(firstRow, lastRow, true);
}

std::size_t MemoList::Unmark(int firstRow, int lastRow) {
    return SetMarks(firstRow, lastRow, false);
}

bool MemoList::ToggleMark(int row) {
    const std::optional<std::size_t> index = IndexAt(row);
    if (!index)
        return false;
    return SetMark(*index, !records_[*index].Marked);
}

std::optional<int> MemoList::NextMark(int currentRow) const {
    if (markedCount_ == 0)
        return std::nullopt;
    for (int row = std::max(currentRow + 1, 1); row <= LastRow(); ++row)
        if (records_[*IndexAt(row)].Marked)
            return row;
    return std::nullopt;
}

std::optional<int> MemoList::PrevMark(int currentRow) const {
    if (markedCount_ == 0)
        return std::nullopt;
    for (int row = std::min(currentRow - 1, LastRow()); row >= 1; --row)
        if (records_[*IndexAt(row)].Marked)
            return row;
    return std::nullopt;
}

SearchStart MemoList::StartSearch(SearchKind kind, std::string_view keywordText,
                                  int precision) const {
    SearchStart start;
    MemoSearchResult& result = start.Immediate;
    if (ListEmpty() || (kind == SearchKind::Narrow && CurrentLevel() == 0))
        return start;
    if (kind == SearchKind::Narrow && levels_.NarrowRefused()) {
        result.Outcome = SearchOutcome::Refused;
        result.Message = NarrowLimitMessage();
        return start;
    }
    SearchText text = ReadSearchText(keywordText);
    if (text.Blank())
        return start;
    auto search =
        std::make_shared<const PreparedSearch>(text.Keywords, SwitchesForPrecision(precision));
    if (search->Empty()) {
        result.Outcome = SearchOutcome::NoHits;
        result.Message = NoHitsMessage(text.Trimmed);
        return start;
    }
    SearchJob job;
    job.Kind = kind;
    job.KeywordText = std::move(text.Trimmed);
    job.File = file_;
    job.Entries = levels_.Source(kind);
    std::vector<char> inLevel(records_.size(), 0);
    for (const std::size_t index : job.Entries)
        inLevel[index] = 1;
    job.Ranges.reserve(job.Entries.size());
    job.RangeRecords.reserve(job.Entries.size());
    for (std::size_t index = 0; index < records_.size(); ++index) {
        if (inLevel[index] == 0)
            continue;
        const ReportRecordView record = records_[index];
        job.Ranges.push_back({record.HeaderPos, record.BodyPos, record.EndPos});
        job.RangeRecords.push_back(index);
    }
    job.Search = std::move(search);
    job.FromLevel = CurrentLevel();
    job.Generation = generation_;
    start.Job = std::move(job);
    return start;
}

EntrySearchResult MemoList::RunSearchJob(const SearchJob& job, const ScanProgress& progress) {
    return SearchEntries(job.File, job.Ranges, *job.Search, progress);
}

MemoSearchResult MemoList::CommitSearch(const SearchJob& job, EntrySearchResult found) {
    MemoSearchResult result;
    const bool stale = job.Generation != generation_ || job.File != file_ ||
                       (job.Kind == SearchKind::Narrow && job.FromLevel != CurrentLevel());
    if (found.Cancelled || stale) {
        result.Outcome = SearchOutcome::Cancelled;
        return result;
    }
    if (!found.Ok) {
        result.Outcome = SearchOutcome::IoError;
        result.Message = std::move(found.Message);
        return result;
    }
    // The hits in the scanned level's order.
    std::vector<char> hit(records_.size(), 0);
    for (const std::size_t position : found.Hits)
        hit.at(job.RangeRecords.at(position)) = 1;
    TLevelList hits;
    hits.reserve(found.Hits.size());
    for (const std::size_t index : job.Entries)
        if (hit[index] != 0)
            hits.push_back(index);
    result.Hits = hits.size();
    if (!levels_.Commit(job.Kind, std::move(hits))) {
        result.Outcome = SearchOutcome::NoHits;
        result.Message = NoHitsMessage(job.KeywordText);
        return result;
    }
    result.Outcome = SearchOutcome::Done;
    return result;
}

MemoSearchResult MemoList::RunSearch(SearchKind kind, std::string_view keywordText, int precision) {
    SearchStart start = StartSearch(kind, keywordText, precision);
    if (!start.Job)
        return std::move(start.Immediate);
    return CommitSearch(*start.Job, RunSearchJob(*start.Job));
}

MemoSearchResult MemoList::Search(std::string_view keywordText, int precision) {
    return RunSearch(SearchKind::New, keywordText, precision);
}

MemoSearchResult MemoList::Narrow(std::string_view keywordText, int precision) {
    return RunSearch(SearchKind::Narrow, keywordText, precision);
}

ReloadingChange MemoList::DeleteMarked() {
    ReloadingChange result;
    result.Change = DeleteMarkedRecords(file_, records_);
    result.Load = Reload();
    return result;
}

ChangeResult MemoList::CopyMarkedTo(const std::filesystem::path& destination) const {
    return CopyMarkedRecords(file_, destination, records_);
}

ReloadingChange MemoList::MoveMarkedTo(const std::filesystem::path& destination) {
    ReloadingChange result;
    result.Change = CopyMarkedTo(destination);
    if (result.Change.Ok)
        result.Change = DeleteMarkedRecords(file_, records_);
    result.Load = Reload();
    return result;
}

SaveResult MemoList::SaveEdited(int row, std::string_view subject, std::string_view window,
                                std::string_view url, std::string_view editorText) {
    const std::optional<std::size_t> index = IndexAt(row);
    if (!index)
        return SaveResult{};
    TReportRecord entry = records_[*index].ToRecord();
    SaveResult result = SaveEditedRecord(file_, entry, subject, window, url, editorText);
    if (result.Appended)
        records_.Replace(*index, entry);
    return result;
}

void MemoList::Clear() {
    category_.clear();
    file_.clear();
    ClearIndex();
}

} // namespace snipcase
