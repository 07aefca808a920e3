#include "core/report/MemoList.h"
#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace snipcase;
using snipcase::testing::ReadFile;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::string Rec(const char* date, const char* time, const char* subject, const char* body,
                const char* url = "http://x/") {
    return BuildRecord(date, time, Utf8ToCp932(subject), "win", url, {body});
}

// Six memos in file order; the numbers are what the load gives (1 = oldest).
//   file  date      time      subject  body     No
//   0     03/01/05  10:00:00  b        alpha    5
//   1     02/12/31  09:00:00  a        beta     1
//   2     03/01/04  08:00:00  b        alpha    3
//   3     03/01/04  09:00:00  a        gamma    4
//   4     03/01/06  07:00:00  c        alpha    6
//   5     03/01/01  00:00:00  c        beta     2  (no address)
std::string SixMemos() {
    return Rec("03/01/05", "10:00:00", "b", "alpha") + Rec("02/12/31", "09:00:00", "a", "beta") +
           Rec("03/01/04", "08:00:00", "b", "alpha") + Rec("03/01/04", "09:00:00", "a", "gamma") +
           Rec("03/01/06", "07:00:00", "c", "alpha") + Rec("03/01/01", "00:00:00", "c", "beta", "");
}

class ReportMemoList : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(File(), SixMemos());
        ASSERT_EQ(list_.Load("memo", File()).Outcome, LoadOutcome::Records);
    }
    std::filesystem::path File() const { return dir_ / "memo.log"; }
    // The numbers of the rows shown, top to bottom.
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (int row = 1; row <= list_.LastRow(); ++row)
            numbers.push_back(list_.RecordAt(row)->No);
        return numbers;
    }
    std::vector<int> MarkedNumbers() const {
        std::vector<int> numbers;
        for (const ReportRecordView r : list_.Records())
            if (r.Marked)
                numbers.push_back(r.No);
        return numbers;
    }
    TempDir dir_;
    MemoList list_;
};

} // namespace

TEST_F(ReportMemoList, LoadShowsNewestFirstAndMapsRowsToTheLevel) {
    EXPECT_EQ(list_.Category(), "memo");
    EXPECT_EQ(list_.File(), File()); // the listed file as given, whatever the case of ".log"
    EXPECT_FALSE(list_.ListEmpty());
    EXPECT_EQ(list_.RowCount(), 7);
    EXPECT_EQ(Numbers(), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(list_.IndexAt(1), 4u); // row 1 is the entry of the newest record
    EXPECT_FALSE(list_.RecordAt(0));
    EXPECT_FALSE(list_.RecordAt(7));
    EXPECT_EQ(list_.RecordAt(6)->Date, "02/12/31");
    EXPECT_EQ(list_.SortColumn(), DateColumn);
    EXPECT_EQ(list_.SortDirection(), -1);

    // A reload drops sort order, levels and marks and shows what was appended meanwhile.
    ASSERT_TRUE(list_.Sort(SubjectColumn));
    list_.SetDirection(+1);
    ASSERT_EQ(list_.Search("alpha", 2).Outcome, SearchOutcome::Done);
    list_.Mark(1, 2);
    WriteFile(File(), SixMemos() + Rec("03/02/01", "00:00:00", "new", "delta"));
    ASSERT_EQ(list_.Reload().Outcome, LoadOutcome::Records);
    EXPECT_EQ(Numbers(), (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(list_.SortColumn(), DateColumn);
    EXPECT_EQ(list_.SortDirection(), -1);
    EXPECT_EQ(list_.CurrentLevel(), 0);
    EXPECT_EQ(list_.TopLevel(), 0);
    EXPECT_FALSE(list_.AnyMarked());
    EXPECT_TRUE(MarkedNumbers().empty());
}

TEST_F(ReportMemoList, LoadsWithoutRecords) {
    struct Case {
        const char* name;
        const char* bytes; // nullptr: no file
        LoadOutcome outcome;
    };
    const std::string deleted = "~" + Rec("03/01/01", "00:00:00", "x", "y").substr(1);
    const Case cases[] = {
        {"missing", nullptr, LoadOutcome::OpenFailed},
        {"empty", "", LoadOutcome::NoRecords},
        {"only deleted", deleted.c_str(), LoadOutcome::NoRecords},
        {"no header", "just a line\r\n", LoadOutcome::NoRecords},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir_ / (std::string(c.name) + ".Log");
        if (c.bytes != nullptr)
            WriteFile(file, c.bytes);
        list_.Mark(1, 6); // marks of the previous category must not survive
        const LoadResult result = list_.Load(c.name, file);
        EXPECT_EQ(result.Outcome, c.outcome) << c.name;
        EXPECT_EQ(result.Message, c.bytes ? "" : file.string() + "のI/Oエラー") << c.name;
        EXPECT_TRUE(list_.ListEmpty()) << c.name;
        EXPECT_EQ(list_.RowCount(), 2) << c.name;
        EXPECT_EQ(list_.LastRow(), 0) << c.name;
        EXPECT_FALSE(list_.RecordAt(1)) << c.name; // the blank row stands for no record
        EXPECT_FALSE(list_.Sort(SubjectColumn)) << c.name;
        EXPECT_FALSE(list_.ToggleMark(1)) << c.name;
        EXPECT_FALSE(list_.AnyMarked()) << c.name;
        EXPECT_EQ(list_.Search("alpha", 2).Outcome, SearchOutcome::Nothing) << c.name;
        EXPECT_EQ(list_.Category(), c.name);
        ASSERT_EQ(list_.Load("memo", File()).Outcome, LoadOutcome::Records);
    }
}

TEST_F(ReportMemoList, HeaderClicksAndDirectionButtons) {
    EXPECT_FALSE(list_.Sort(TimeColumn)); // time and number headers change nothing
    EXPECT_FALSE(list_.Sort(NoColumn));
    EXPECT_EQ(list_.SortColumn(), DateColumn);
    EXPECT_EQ(Numbers(), (std::vector<int>{6, 5, 4, 3, 2, 1}));

    // Subjects ascend whatever the direction; equal subjects follow the date direction.
    ASSERT_TRUE(list_.Sort(SubjectColumn));
    EXPECT_EQ(list_.SortColumn(), SubjectColumn);
    EXPECT_EQ(Numbers(), (std::vector<int>{4, 1, 5, 3, 6, 2}));
    list_.SetDirection(+1);
    EXPECT_EQ(list_.SortColumn(), SubjectColumn);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 4, 3, 5, 2, 6}));
    // A header click keeps the direction.
    ASSERT_TRUE(list_.Sort(DateColumn));
    EXPECT_EQ(list_.SortDirection(), +1);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(list_.Sort(UrlColumn)); // the empty address first
    EXPECT_EQ(Numbers().front(), 2);

    // Sorting a narrowed level leaves level 0 in its own order.
    list_.SetDirection(-1);
    ASSERT_TRUE(list_.Sort(DateColumn));
    ASSERT_EQ(list_.Search("alpha", 2).Outcome, SearchOutcome::Done);
    ASSERT_TRUE(list_.Sort(SubjectColumn));
    EXPECT_EQ(Numbers(), (std::vector<int>{5, 3, 6}));
    ASSERT_TRUE(list_.Undo());
    EXPECT_EQ(Numbers(), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(list_.SortColumn(), SubjectColumn); // the key picture stays on the last click
}

TEST_F(ReportMemoList, MarksOverRangesFollowTheirRecords) {
    EXPECT_EQ(list_.Mark(4, 2), 3u);                         // either way round: rows 2..4
    EXPECT_EQ(MarkedNumbers(), (std::vector<int>{5, 3, 4})); // in file order
    EXPECT_EQ(list_.Mark(3, 3), 0u);                         // already marked
    EXPECT_EQ(list_.Unmark(3, 99), 2u);                      // cut to the rows that exist
    EXPECT_EQ(MarkedNumbers(), (std::vector<int>{5}));
    EXPECT_EQ(list_.Mark(-5, 0), 0u);

    EXPECT_TRUE(list_.ToggleMark(6)); // No 1
    EXPECT_FALSE(list_.ToggleMark(7));
    EXPECT_FALSE(list_.ToggleMark(0));
    // rows: 6 5* 4 3 2 1*
    EXPECT_EQ(list_.NextMark(1), 2);
    EXPECT_EQ(list_.NextMark(2), 6);
    EXPECT_FALSE(list_.NextMark(6)); // on the last row nothing lies below
    EXPECT_EQ(list_.PrevMark(6), 2);
    EXPECT_FALSE(list_.PrevMark(2));
    EXPECT_FALSE(list_.PrevMark(1));

    // Marks move with their records through sorts and narrowing.
    ASSERT_TRUE(list_.Sort(SubjectColumn)); // 4 1* 5* 3 6 2
    EXPECT_EQ(list_.NextMark(0), 2);
    EXPECT_EQ(list_.PrevMark(99), 3);
    ASSERT_EQ(list_.Search("gamma", 2).Outcome, SearchOutcome::Done); // only No 4
    EXPECT_FALSE(list_.NextMark(0));
    EXPECT_TRUE(list_.AnyMarked()); // marked records that are not shown count
    EXPECT_TRUE(list_.ToggleMark(1));
    ASSERT_TRUE(list_.Undo());
    EXPECT_EQ(MarkedNumbers(), (std::vector<int>{5, 1, 4}));
    list_.Unmark(1, 6);
    EXPECT_FALSE(list_.AnyMarked());
}

TEST_F(ReportMemoList, SearchNarrowUndoRedo) {
    EXPECT_EQ(list_.Narrow("alpha", 2).Outcome, SearchOutcome::Nothing); // level 0
    EXPECT_EQ(list_.Search(" \t ", 2).Outcome, SearchOutcome::Nothing);

    MemoSearchResult r = list_.Search("alpha, gamma", 2);
    ASSERT_EQ(r.Outcome, SearchOutcome::Done);
    EXPECT_EQ(r.Hits, 4u);
    EXPECT_EQ(list_.RowCount(), 5);
    EXPECT_EQ(Numbers(), (std::vector<int>{6, 5, 4, 3})); // the level keeps level 0's order

    r = list_.Narrow("  zeta  ", 2);
    EXPECT_EQ(r.Outcome, SearchOutcome::NoHits);
    EXPECT_EQ(r.Message, "検索文字列[zeta]を含むデータはありませんでした");
    EXPECT_EQ(list_.CurrentLevel(), 1); // nothing changed
    EXPECT_EQ(list_.RowCount(), 5);

    ASSERT_EQ(list_.Narrow("gamma", 2).Outcome, SearchOutcome::Done);
    EXPECT_EQ(Numbers(), (std::vector<int>{4}));
    EXPECT_TRUE(list_.Undo());
    EXPECT_TRUE(list_.Undo());
    EXPECT_FALSE(list_.Undo());
    EXPECT_EQ(list_.TopLevel(), 2);
    EXPECT_TRUE(list_.Redo());
    EXPECT_EQ(Numbers(), (std::vector<int>{6, 5, 4, 3}));

    // Narrowing goes up to level 9, then is refused without a search.
    for (int level = 2; level <= 9; ++level)
        ASSERT_EQ(list_.Narrow("HEaDER", 0).Outcome, SearchOutcome::Done) << level;
    EXPECT_TRUE(list_.NarrowRefused());
    r = list_.Narrow("HEaDER", 0);
    EXPECT_EQ(r.Outcome, SearchOutcome::Refused);
    EXPECT_EQ(r.Message, "絞り込みは最大９レベルまでです");
    // A new search starts again from every memo.
    ASSERT_EQ(list_.Search("beta", 2).Outcome, SearchOutcome::Done);
    EXPECT_EQ(list_.CurrentLevel(), 1);
    EXPECT_EQ(list_.TopLevel(), 1);
    EXPECT_EQ(Numbers(), (std::vector<int>{2, 1}));

    std::filesystem::remove(File());
    r = list_.Search("alpha", 2);
    EXPECT_EQ(r.Outcome, SearchOutcome::IoError);
    EXPECT_EQ(r.Message, File().string() + "のI/Oエラー");
    EXPECT_EQ(Numbers(), (std::vector<int>{2, 1}));
}

// A search in three steps (the window's worker runs the middle one) gives what the search done
// at once gives; a stopped run, or a list changed meanwhile, changes nothing.
TEST_F(ReportMemoList, SearchJobsCommitWhatTheSearchGives) {
    MemoList direct;
    ASSERT_EQ(direct.Load("memo", File()).Outcome, LoadOutcome::Records);
    ASSERT_EQ(direct.Search("alpha, gamma", 2).Outcome, SearchOutcome::Done);

    SearchStart start = list_.StartSearch(SearchKind::New, " alpha, gamma ", 2);
    ASSERT_TRUE(start.Job);
    EXPECT_EQ(start.Job->Ranges.size(), 6u);
    EXPECT_EQ(list_.CurrentLevel(), 0); // taking the job changes nothing
    std::vector<std::int64_t> reports;
    EntrySearchResult found =
        MemoList::RunSearchJob(*start.Job, [&](std::int64_t done, std::int64_t) {
            reports.push_back(done);
            return true;
        });
    EXPECT_GE(reports.size(), 2u);
    const MemoSearchResult committed = list_.CommitSearch(*start.Job, std::move(found));
    EXPECT_EQ(committed.Outcome, SearchOutcome::Done);
    EXPECT_EQ(committed.Hits, 4u);
    EXPECT_EQ(list_.Records().size(), direct.Records().size());
    std::vector<int> expected;
    for (int row = 1; row <= direct.LastRow(); ++row)
        expected.push_back(direct.RecordAt(row)->No);
    EXPECT_EQ(Numbers(), expected);

    // Stopped: nothing changes, not even TopLevel or what redo offers.
    ASSERT_EQ(list_.Narrow("gamma", 2).Outcome, SearchOutcome::Done);
    ASSERT_TRUE(list_.Undo());
    list_.Mark(1, 1);
    start = list_.StartSearch(SearchKind::Narrow, "alpha", 2);
    ASSERT_TRUE(start.Job);
    found = MemoList::RunSearchJob(*start.Job, [](std::int64_t, std::int64_t) { return false; });
    EXPECT_TRUE(found.Cancelled);
    EXPECT_EQ(list_.CommitSearch(*start.Job, std::move(found)).Outcome, SearchOutcome::Cancelled);
    EXPECT_EQ(list_.CurrentLevel(), 1);
    EXPECT_EQ(list_.TopLevel(), 2);
    EXPECT_EQ(Numbers(), expected);
    EXPECT_TRUE(list_.AnyMarked());

    // The level shown moved, or the file was read again, under a job: it commits nothing.
    start = list_.StartSearch(SearchKind::Narrow, "alpha", 2);
    ASSERT_TRUE(start.Job);
    ASSERT_TRUE(list_.Redo());
    EXPECT_EQ(list_.CommitSearch(*start.Job, MemoList::RunSearchJob(*start.Job)).Outcome,
              SearchOutcome::Cancelled);
    EXPECT_EQ(list_.TopLevel(), 2);
    start = list_.StartSearch(SearchKind::New, "alpha", 2);
    ASSERT_TRUE(start.Job);
    ASSERT_EQ(list_.Reload().Outcome, LoadOutcome::Records);
    EXPECT_EQ(list_.CommitSearch(*start.Job, MemoList::RunSearchJob(*start.Job)).Outcome,
              SearchOutcome::Cancelled);
    EXPECT_EQ(list_.CurrentLevel(), 0);
}

// With deferred loads every load only empties the list; the scan handed to Adopt fills it, and
// a stopped scan leaves it empty. The reloads after delete and move wait the same way.
TEST_F(ReportMemoList, DeferredLoadsWaitForTheScanTheyAreGiven) {
    list_.SetDeferredLoads(true);
    list_.Mark(1, 2);
    LoadResult load = list_.Load("memo", File());
    EXPECT_EQ(load.Outcome, LoadOutcome::Pending);
    EXPECT_TRUE(list_.LoadPending());
    EXPECT_TRUE(list_.ListEmpty());
    EXPECT_FALSE(list_.AnyMarked());
    ScanResult stopped = ScanCategoryFile(File(), [](std::int64_t, std::int64_t) { return false; });
    load = list_.Adopt(std::move(stopped));
    EXPECT_EQ(load.Outcome, LoadOutcome::Cancelled);
    EXPECT_TRUE(load.Message.empty());
    EXPECT_TRUE(list_.ListEmpty());
    EXPECT_FALSE(list_.LoadPending());

    ASSERT_EQ(list_.Reload().Outcome, LoadOutcome::Pending);
    ASSERT_EQ(list_.Adopt(ScanCategoryFile(File())).Outcome, LoadOutcome::Records);
    EXPECT_EQ(Numbers(), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    list_.Mark(1, 1);
    const ReloadingChange deleted = list_.DeleteMarked();
    EXPECT_TRUE(deleted.Change.Ok);
    EXPECT_EQ(deleted.Load.Outcome, LoadOutcome::Pending);
    EXPECT_TRUE(list_.ListEmpty());
    ASSERT_EQ(list_.Adopt(ScanCategoryFile(File())).Outcome, LoadOutcome::Records);
    EXPECT_EQ(Numbers(), (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(ReportMemoList, DeleteCopyAndMoveActOnEveryMarkedRecord) {
    const std::filesystem::path other = dir_ / "other.Log";
    WriteFile(other, "");
    ASSERT_EQ(list_.Search("beta", 2).Outcome, SearchOutcome::Done); // Nos 2 and 1
    list_.Mark(1, 1);                                                // No 2
    ASSERT_TRUE(list_.Undo());
    list_.Mark(1, 1); // No 6
    ASSERT_TRUE(list_.CopyMarkedTo(other).Ok);
    EXPECT_EQ(ReadFile(other), Rec("03/01/06", "07:00:00", "c", "alpha") +
                                   Rec("03/01/01", "00:00:00", "c", "beta", "")); // file order
    EXPECT_EQ(MarkedNumbers(), (std::vector<int>{6, 2}));                         // marks stay

    const ReloadingChange moved = list_.MoveMarkedTo(dir_ / "gone.Log");
    EXPECT_FALSE(moved.Change.Ok); // no copy, so nothing deleted; read again all the same
    EXPECT_EQ(moved.Load.Outcome, LoadOutcome::Records);
    EXPECT_EQ(list_.LastRow(), 6);
    EXPECT_FALSE(list_.AnyMarked());

    list_.Mark(1, 2);
    const ReloadingChange move = list_.MoveMarkedTo(other);
    ASSERT_TRUE(move.Change.Ok) << move.Change.Message;
    EXPECT_EQ(Numbers(), (std::vector<int>{4, 3, 2, 1}));
    list_.Mark(4, 4);
    const ReloadingChange removal = list_.DeleteMarked();
    ASSERT_TRUE(removal.Change.Ok);
    EXPECT_EQ(Numbers(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list_.RecordAt(3)->Date, "03/01/01"); // the 02/12/31 memo is gone
}

TEST_F(ReportMemoList, SaveEditedKeepsTheRowItsNumberAndMark) {
    ASSERT_EQ(list_.Search("alpha", 2).Outcome, SearchOutcome::Done); // Nos 6 5 3
    list_.Mark(2, 2);
    const SaveResult saved = list_.SaveEdited(2, "edited", "w2", "u2", "new\r\ntext\r\n");
    ASSERT_TRUE(saved.Ok) << saved.Message;
    const ReportRecordView r = *list_.RecordAt(2);
    EXPECT_EQ(r.No, 5);
    EXPECT_TRUE(r.Marked);
    EXPECT_EQ(r.Subject, "edited");
    EXPECT_EQ(r.Date, "03/01/05");
    EXPECT_EQ(ReadRecordRange(File(), r.HeaderPos, r.EndPos).Bytes,
              BuildRecord("03/01/05", "10:00:00", "edited", "w2", "u2", {"new", "text"}));
    EXPECT_EQ(Numbers(), (std::vector<int>{6, 5, 3}));
    EXPECT_EQ(list_.CurrentLevel(), 1);

    ASSERT_EQ(list_.Load("none", dir_ / "none.Log").Outcome, LoadOutcome::OpenFailed);
    const SaveResult nothing = list_.SaveEdited(1, "s", "w", "u", "x\r\n");
    EXPECT_FALSE(nothing.Ok);
    EXPECT_TRUE(nothing.Message.empty());
}

TEST(ReportNoHitsMessage, NamesTheCp932KeywordTextInUtf8) {
    EXPECT_EQ(NoHitsMessage(Utf8ToCp932("日本語,b")),
              "検索文字列[日本語,b]を含むデータはありませんでした");
}

TEST_F(ReportMemoList, SavingAnUnchangedMemoKeepsItsBodyBytes) {
    const ReportRecordView before = *list_.RecordAt(1);
    const std::string body = ReadRecordRange(File(), before.BodyPos, before.EndPos).Bytes;
    ASSERT_EQ(body, "alpha\r\n\r\n");
    // The editor's text of that body: "alpha" and the closing empty line.
    for (int save = 0; save < 2; ++save)
        ASSERT_TRUE(list_.SaveEdited(1, "c", "win", "http://x/", "alpha\r\n\r\n").Ok);
    const ReportRecordView after = *list_.RecordAt(1);
    EXPECT_EQ(ReadRecordRange(File(), after.BodyPos, after.EndPos).Bytes, body);
}
