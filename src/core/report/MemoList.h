#pragma once

// What the memo list window shows, without the window: the shown category (its name and the
// file the catalogue listed for it), the record index of that file, the ten narrowing levels,
// the sort state and the marks. Grid row r (from 1) is entry r-1 of the level shown; RecordAt
// is the one place that maps rows to records. Row 0 is the header; while the list is empty
// the grid has one blank data row that stands for no record.

#include "core/search/Comparators.h"
#include "core/search/NarrowingLevels.h"
#include "core/search/RecordSearch.h"
#include "core/store/CategoryScanner.h"
#include "core/store/RecordChanges.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

// Grid columns: 0 number and mark, then the header fields.
enum ReportColumn : int {
    NoColumn = 0,
    DateColumn = 1,
    TimeColumn = 2,
    SubjectColumn = 3,
    WindowColumn = 4,
    UrlColumn = 5,
    ReportColumnCount = 6,
};

enum class LoadOutcome {
    Records,    // the file has live records; level 0 holds them, newest first
    NoRecords,  // the file opened but holds no live record
    OpenFailed, // the file could not be opened (Message)
    ReadFailed, // a read failed after the open (Message); the list is empty
    Pending,    // deferred loads: the list is empty until Adopt hands it the scan of File()
    Cancelled,  // the scan handed to Adopt was stopped; the list stays empty
};

struct [[nodiscard]] LoadResult {
    LoadOutcome Outcome = LoadOutcome::OpenFailed;
    std::string Message; // path + "のI/Oエラー" on either failure, else empty
};

enum class SearchOutcome {
    Nothing,   // the list is empty or the keyword text blank: nothing changed, nothing to say
    Done,      // hits made the next level, which is now shown
    NoHits,    // nothing matched; nothing changed (Message names the keyword text)
    Refused,   // a narrowing at the ninth level (Message)
    IoError,   // the file could not be opened or read (Message)
    Cancelled, // the scan was stopped (or the list changed under it): nothing changed
};

struct [[nodiscard]] MemoSearchResult {
    SearchOutcome Outcome = SearchOutcome::Nothing;
    std::size_t Hits = 0;
    std::string Message;
};

// A search taken out of the list to run elsewhere (a worker thread): a copy of everything the
// scan needs, so that the list can be painted and marked meanwhile. Run it with
// MemoList::RunSearchJob and hand the outcome back to CommitSearch.
struct SearchJob {
    SearchKind Kind = SearchKind::New;
    std::string KeywordText; // trimmed, CP932: named by the no-hits message
    std::filesystem::path File;
    TLevelList Entries; // the scanned level's entries, in its order
    // The ranges of those records in index order, which is file order but for saved memos:
    // the scan reads forward through the file without sorting a million offsets.
    std::vector<RecordSpan> Ranges;
    std::vector<std::size_t> RangeRecords; // the record of each range
    std::shared_ptr<const PreparedSearch> Search;
    int FromLevel = 0;            // the level shown when the job was taken
    std::uint64_t Generation = 0; // the index the entries belong to (MemoList::Generation)
};

// What a search command starts: an answer known at once (nothing to do, a refused narrowing,
// no usable keyword), or a job to run.
struct [[nodiscard]] SearchStart {
    MemoSearchResult Immediate;
    std::optional<SearchJob> Job;
};

// A change after which the category is read again (delete, move).
struct [[nodiscard]] ReloadingChange {
    ChangeResult Change;
    LoadResult Load;
};

// "検索文字列[" + keywordText + "]を含むデータはありませんでした", in UTF-8 like every message
// (keywordText is CP932).
std::string NoHitsMessage(std::string_view keywordText);

class MemoList final {
public:
    MemoList() = default;
    MemoList(const MemoList&) = delete;
    MemoList& operator=(const MemoList&) = delete;

    // Shows category, read from file (the file the catalogue lists for it). Every load starts
    // from nothing: level 0 newest first, levels and sort state reset, no marks.
    [[nodiscard]] LoadResult Load(std::string category, std::filesystem::path file);
    [[nodiscard]] LoadResult Reload();

    // With deferred loads (the window's way: its scans run on a worker), every load (Load,
    // Reload and the reloads after DeleteMarked and MoveMarkedTo) only empties the list and
    // answers Pending; the owner scans File() with ScanCategoryFile where it likes and hands
    // the result to Adopt. Without them (the default) a load scans at once.
    void SetDeferredLoads(bool deferred) noexcept { deferLoads_ = deferred; }
    bool LoadPending() const noexcept { return loadPending_; }
    // Takes the scan of File() as the new index (see Load); a cancelled scan leaves the list
    // empty (Cancelled).
    [[nodiscard]] LoadResult Adopt(ScanResult scan);
    // Counts the loads: an index handed out (to a search job) belongs to one generation.
    std::uint64_t Generation() const noexcept { return generation_; }

    const std::string& Category() const noexcept { return category_; }
    const std::filesystem::path& File() const noexcept { return file_; }
    // Shows nothing: no category, no file, no records (the shown file is gone). Reads nothing.
    void Clear();

    bool ListEmpty() const noexcept { return records_.empty(); }
    // Grid rows with the header: 2 while the list is empty (header and one blank row).
    int RowCount() const noexcept;
    // The last data row that stands for a record; 0 while the list is empty.
    int LastRow() const noexcept;
    // The record of grid row row, or nothing for the header, the blank row and rows beyond.
    std::optional<ReportRecordView> RecordAt(int row) const;
    // Its index in Records().
    std::optional<std::size_t> IndexAt(int row) const;

    const TReportList& Records() const noexcept { return records_; }
    int CurrentLevel() const noexcept { return levels_.CurrentLevel(); }
    int TopLevel() const noexcept { return levels_.TopLevel(); }

    int SortColumn() const noexcept { return sortColumn_; }
    int SortDirection() const noexcept { return sortDirection_; }
    // The comparator key a header column sorts by (Comparators.h), or -1 for columns that do
    // not sort (number and time).
    static int SortKeyOf(int column) noexcept;
    // A header click: sorts the level shown by column and makes it the sort column. False,
    // changing nothing, while the list is empty and for columns that do not sort.
    bool Sort(int column);
    // The direction buttons: +1 oldest first, -1 newest first; sorts the level shown again by
    // the sort column, which stays.
    void SetDirection(int direction);

    // Marks live on the records, so they follow them through sorts and levels. The range is
    // given in grid rows, either way round, and is cut to the rows that exist. Each returns
    // the number of records whose mark changed.
    std::size_t Mark(int firstRow, int lastRow);
    std::size_t Unmark(int firstRow, int lastRow);
    // Inverts the mark of row; false when the row stands for no record.
    bool ToggleMark(int row);
    // The nearest marked row below (above) currentRow in the level shown, if any.
    std::optional<int> NextMark(int currentRow) const;
    std::optional<int> PrevMark(int currentRow) const;
    // Whether any record of the category is marked, shown or not.
    bool AnyMarked() const noexcept { return markedCount_ != 0; }

    // A new search scans level 0 and makes level 1; a narrowing scans the level shown and
    // makes the one above it. keywordText is the search dialog's text (CP932), precision 0..4.
    [[nodiscard]] MemoSearchResult Search(std::string_view keywordText, int precision);
    [[nodiscard]] MemoSearchResult Narrow(std::string_view keywordText, int precision);
    // The same in three steps, for a scan away from the list: the job (or the answer known at
    // once), its run on any thread (it touches nothing of the list), and its hits committed to
    // the levels. A commit finds the list as the job left it, else it changes nothing
    // (Cancelled); so does a cancelled run.
    [[nodiscard]] SearchStart StartSearch(SearchKind kind, std::string_view keywordText,
                                          int precision) const;
    [[nodiscard]] static EntrySearchResult RunSearchJob(const SearchJob& job,
                                                        const ScanProgress& progress = {});
    [[nodiscard]] MemoSearchResult CommitSearch(const SearchJob& job, EntrySearchResult found);
    bool NarrowRefused() const noexcept { return levels_.NarrowRefused(); }
    bool Undo() noexcept { return levels_.Undo(); }
    bool Redo() noexcept { return levels_.Redo(); }

    // The record changes on the marked records of the whole category. Delete and move read
    // the file again afterwards, whatever the change did; a move deletes only after its copy
    // went through.
    [[nodiscard]] ReloadingChange DeleteMarked();
    [[nodiscard]] ChangeResult CopyMarkedTo(const std::filesystem::path& destination) const;
    [[nodiscard]] ReloadingChange MoveMarkedTo(const std::filesystem::path& destination);
    // Saves the edited memo of row as a new copy at the end of the file; the row keeps its
    // place, number, date, time and mark. Nothing happens while the list is empty. editorText
    // is the editor's text (CP932) as it shows the record: see EditorText::ShownRecord.
    [[nodiscard]] SaveResult SaveEdited(int row, std::string_view subject, std::string_view window,
                                        std::string_view url, std::string_view editorText);

private:
    MemoSearchResult RunSearch(SearchKind kind, std::string_view keywordText, int precision);
    // Drops the index, the levels, the marks and the sort state; a new generation starts.
    void ClearIndex() noexcept;
    std::size_t SetMarks(int firstRow, int lastRow, bool marked);
    bool SetMark(std::size_t index, bool marked) noexcept;

    std::string category_;
    std::filesystem::path file_;
    TReportList records_;
    NarrowingLevels levels_;
    int sortColumn_ = DateColumn;
    int sortDirection_ = -1;
    std::size_t markedCount_ = 0;
    JapaneseCollator collator_;
    bool deferLoads_ = false;
    bool loadPending_ = false;
    std::uint64_t generation_ = 0;
};

} // namespace snipcase
