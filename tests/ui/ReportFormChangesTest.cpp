// The memo list window: delete, copy, move and save against real category files, judged by
// their bytes.

#include "GrepAnswers.h"
#include "ReportFormFixture.h"

#include "core/store/Compaction.h"
#include "core/store/MergeCopies.h"
#include "ui/editor/TEditor.h"
#include "ui/report/TReportModel.h"
#include "ui/search/TGrepDataForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace snipcase::test {
namespace {

const char* const ChangedDelete =
    "ファイルの内容が読み込み時と変化しているため削除できませんでした";
const char* const ChangedCopy =
    "ファイルの内容が読み込み時と変化しているためコピーできませんでした";

// Five memos, one a day; day d is number d and row 6 - d at level 0. Days 2 and 4 mention
// "even" in their bodies.
std::vector<TestMemo> FiveMemos() {
    std::vector<TestMemo> memos;
    for (int day = 1; day <= 5; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "26/02/%02d", day);
        std::vector<std::string> lines{"memo " + std::to_string(day)};
        if (day % 2 == 0)
            lines.emplace_back("even");
        memos.push_back({date, "09:00:00", "s" + std::to_string(day), "", lines});
    }
    return memos;
}

// The bytes of one memo as the fixture writes it.
std::string RecordOf(const TestMemo& memo) {
    std::vector<std::string> lines;
    for (const std::string& line : memo.Lines)
        lines.push_back(Utf8ToCp932(line));
    return BuildRecord(memo.Date, memo.Time, Utf8ToCp932(memo.Subject), "Editor", memo.Url, lines);
}

// The file's bytes with the records of the given days (1-based, file order) deleted.
std::string WithDeleted(const std::vector<TestMemo>& memos, const std::vector<int>& days) {
    std::string bytes;
    for (int day = 1; day <= static_cast<int>(memos.size()); ++day) {
        std::string record = RecordOf(memos[static_cast<std::size_t>(day - 1)]);
        if (std::find(days.begin(), days.end(), day) != days.end())
            record[0] = '~';
        bytes += record;
    }
    return bytes;
}

std::string Records(const std::vector<TestMemo>& memos, const std::vector<int>& days) {
    std::string bytes;
    for (const int day : days)
        bytes += RecordOf(memos[static_cast<std::size_t>(day - 1)]);
    return bytes;
}

class ReportFormChangesTest : public ReportFormFixture {
protected:
    void SetUp() override {
        ReportFormFixture::SetUp();
        memos = FiveMemos();
        source = WriteCategory("memo", memos);
        destination = WriteCategory("other", {});
    }

    // Marks day 5 (row 1) at level 0, then narrows to the "even" days 4 and 2 and marks day 2
    // (row 2 there): day 5 stays marked but hidden.
    void MarkOneHiddenAndOneShown() {
        form->SetCurrentRow(1);
        Do(ReportAction::AddMark);
        Host().dialogs.AnswerDialog(GrepOk(QStringLiteral("even"), 0));
        Do(ReportAction::Grep);
        ASSERT_EQ(form->List().LastRow(), 2);
        form->SetCurrentRow(2);
        Do(ReportAction::AddMark);
    }

    Category Other() {
        for (const Category& category : Host().Categories())
            if (category.Name == "other")
                return category;
        ADD_FAILURE() << "no category other";
        return {};
    }

    const std::vector<TDialogCall>& Boxes() { return Host().dialogs.Calls; }

    std::vector<TestMemo> memos;
    std::filesystem::path source;
    std::filesystem::path destination;
};

TEST_F(ReportFormChangesTest, DeleteAsksThenDeletesEveryMarkedRecordAndRescans) {
    TReportForm& form = Open("memo");
    MarkOneHiddenAndOneShown();
    form.UpdateActions();
    EXPECT_TRUE(form.Action(ReportAction::Delete)->isEnabled());

    Host().dialogs.Answer(false); // Cancel: nothing, marks and level stay
    Do(ReportAction::Delete);
    EXPECT_EQ(ReadFile(source), Records(memos, {1, 2, 3, 4, 5}));
    EXPECT_EQ(form.List().CurrentLevel(), 1);
    EXPECT_TRUE(form.List().AnyMarked());

    Host().dialogs.Answer(true);
    Do(ReportAction::Delete);
    ASSERT_EQ(Boxes().size(), 2u);
    for (const TDialogCall& box : Boxes()) {
        EXPECT_EQ(box.Kind, TDialogKind::WarningOkCancel);
        EXPECT_EQ(box.Text, QString::fromUtf8("Markされた行は全て削除されます。よろしいですか？"));
    }
    EXPECT_EQ(ReadFile(source), WithDeleted(memos, {2, 5}));
    EXPECT_EQ(form.List().CurrentLevel(), 0);
    EXPECT_EQ(form.List().LastRow(), 3);
    EXPECT_FALSE(form.List().AnyMarked());
    EXPECT_EQ(form.SubjectEdit->text(), QStringLiteral("s4"));
}

TEST_F(ReportFormChangesTest, DeleteStopsAtARecordDeletedMeanwhileAndShowsTheFileAsItIs) {
    TReportForm& form = Open("memo");
    form.SelectRows(4, 3); // days 2 and 3
    Do(ReportAction::AddMark);
    WriteFile(source, WithDeleted(memos, {3})); // another copy of the program deleted day 3
    Host().dialogs.Answer(true);
    Do(ReportAction::Delete);
    EXPECT_EQ(ReadFile(source), WithDeleted(memos, {2, 3}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].Kind, TDialogKind::Error);
    EXPECT_EQ(Boxes()[1].Text, QString::fromUtf8(ChangedDelete));
    EXPECT_EQ(form.List().LastRow(), 3);
    EXPECT_EQ(form.CurrentRow(), 1);
}

// A compaction from outside (snipcase-cli, another copy of the program) after the list was
// read: with day 1 deleted beforehand, day 4 lands exactly where day 3 was read (days 2 and 4
// are one line longer than the others). Its marker is live, so only its bytes tell it from day
// 3: a change aimed at day 3 must write nothing.
TEST_F(ReportFormChangesTest, ChangesAfterACompactionFromOutsideWriteNothing) {
    const std::string compacted = Records(memos, {2, 3, 4, 5});
    const struct {
        const char* Name;
        ReportAction Action;
        const char* Message;
    } cases[] = {
        {"delete", ReportAction::Delete, ChangedDelete},
        {"move", ReportAction::Move, ChangedCopy},
        {"save", ReportAction::UpdateRecord, ChangedDelete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(source, WithDeleted(memos, {1}));
        TReportForm& form = Open("memo");
        form.SetCurrentRow(3); // day 3
        Do(ReportAction::AddMark);
        QTest::keyClicks(form.SubjectEdit, QStringLiteral("Z"));
        ASSERT_EQ(CompactCategoryFile(source, CompactionWorkFile(source)).Status,
                  CompactionStatus::Done);
        ASSERT_EQ(ReadFile(source), compacted);
        Host().dialogs.Calls.clear();
        Host().dialogs.Answer(true);
        Host().chooserAnswers = {Other()};
        Do(c.Action);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().Kind, TDialogKind::Error);
        EXPECT_EQ(Boxes().back().Text, QString::fromUtf8(c.Message));
        EXPECT_EQ(ReadFile(source), compacted);
        EXPECT_EQ(ReadFile(destination), "");
        Close();
    }
}

TEST_F(ReportFormChangesTest, CopyAppendsMarkedRecordsInFileOrderEachTimeWithoutRescan) {
    TReportForm& form = Open("memo");
    MarkOneHiddenAndOneShown();
    Host().chooserAnswers = {std::nullopt, Other(), Other()};
    for (int run = 0; run < 3; ++run)
        Do(ReportAction::Copy);
    ASSERT_EQ(Host().chooserCalls.size(), 3u);
    for (const auto& [message, listAll] : Host().chooserCalls) {
        EXPECT_EQ(message, QString::fromUtf8("コピー先の分類を選択します"));
        EXPECT_FALSE(listAll);
    }
    EXPECT_EQ(ReadFile(destination), Records(memos, {2, 5, 2, 5}));
    EXPECT_EQ(ReadFile(source), Records(memos, {1, 2, 3, 4, 5}));
    EXPECT_EQ(form.List().CurrentLevel(), 1); // no rescan: the level and the marks stay
    EXPECT_TRUE(form.List().AnyMarked());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ReportFormChangesTest, MoveCopiesThenDeletesAndRescans) {
    TReportForm& form = Open("memo");
    MarkOneHiddenAndOneShown();
    Host().chooserAnswers = {std::nullopt}; // a cancelled chooser changes nothing
    Do(ReportAction::Move);
    EXPECT_EQ(form.List().CurrentLevel(), 1);
    Host().chooserAnswers = {Other()};
    Do(ReportAction::Move);
    ASSERT_EQ(Host().chooserCalls.size(), 2u);
    EXPECT_EQ(Host().chooserCalls[1].first, QString::fromUtf8("移動先の分類を選択します"));
    EXPECT_FALSE(Host().chooserCalls[1].second);
    EXPECT_EQ(ReadFile(destination), Records(memos, {2, 5}));
    EXPECT_EQ(ReadFile(source), WithDeleted(memos, {2, 5}));
    EXPECT_EQ(form.List().CurrentLevel(), 0);
    EXPECT_EQ(form.List().LastRow(), 3);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ReportFormChangesTest, MoveToARemovedDestinationDeletesNothing) {
    TReportForm& form = Open("memo");
    MarkOneHiddenAndOneShown();
    Host().chooserAnswers = {Other()};
    std::filesystem::remove(destination);
    Do(ReportAction::Move);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TDialogKind::Error);
    EXPECT_EQ(Boxes()[0].Text,
              QString::fromStdString(destination.string()) + QString::fromUtf8("のI/Oエラー"));
    EXPECT_EQ(ReadFile(source), Records(memos, {1, 2, 3, 4, 5}));
    EXPECT_FALSE(std::filesystem::exists(destination));
    // Rescanned all the same: level 0, marks gone.
    EXPECT_EQ(form.List().CurrentLevel(), 0);
    EXPECT_FALSE(form.List().AnyMarked());
}

TEST_F(ReportFormChangesTest, MoveWhoseCopyStoppedDeletesNothingAndRescans) {
    TReportForm& form = Open("memo");
    MarkOneHiddenAndOneShown();
    WriteFile(source, WithDeleted(memos, {5})); // the hidden marked memo went meanwhile
    Host().chooserAnswers = {Other()};
    Do(ReportAction::Move);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text, QString::fromUtf8(ChangedCopy));
    EXPECT_EQ(ReadFile(destination), Records(memos, {2})); // appended before the stop
    EXPECT_EQ(ReadFile(source), WithDeleted(memos, {5}));
    EXPECT_EQ(form.List().LastRow(), 4);
}

TEST_F(ReportFormChangesTest, SaveTwiceKeepsTheRowAndAppendsTheEditedMemo) {
    TReportForm& form = Open("memo");
    Host().dialogs.AnswerDialog(GrepOk(QStringLiteral("even"), 0));
    Do(ReportAction::Grep);
    form.SetCurrentRow(2); // day 2
    form.UpdateActions();
    EXPECT_FALSE(form.Action(ReportAction::UpdateRecord)->isEnabled());

    QTest::keyClicks(form.SubjectEdit, QStringLiteral("X"));
    form.UpdateActions();
    ASSERT_TRUE(form.Action(ReportAction::UpdateRecord)->isEnabled());
    Do(ReportAction::UpdateRecord);
    // An unchanged body keeps its bytes: the editor's closing empty line is not doubled.
    const std::string firstSave =
        BuildRecord("26/02/02", "09:00:00", "s2X", "Editor", "", {"memo 2", "even"});
    EXPECT_EQ(ReadFile(source), WithDeleted(memos, {2}) + firstSave);
    EXPECT_FALSE(form.SubjectEdit->isModified());
    form.UpdateActions();
    EXPECT_FALSE(form.Action(ReportAction::UpdateRecord)->isEnabled());

    form.Editor1->SetTextCp932("new text\r\n");
    form.Editor1->SetModified(true);
    form.URLEdit->setText(QStringLiteral("http://example.org/"));
    form.UpdateActions();
    Do(ReportAction::UpdateRecord);
    std::string expected = WithDeleted(memos, {2}) + firstSave;
    expected[expected.size() - firstSave.size()] = '~';
    expected +=
        BuildRecord("26/02/02", "09:00:00", "s2X", "Editor", "http://example.org/", {"new text"});
    EXPECT_EQ(ReadFile(source), expected);
    EXPECT_TRUE(Boxes().empty());
    // The row keeps its place and number at the level shown and shows the new copy.
    EXPECT_EQ(form.List().CurrentLevel(), 1);
    EXPECT_EQ(form.List().RecordAt(2)->No, 2);
    EXPECT_EQ(form.List().RecordAt(2)->URL, "http://example.org/");
    EXPECT_EQ(form.Model().index(1, UrlColumn).data().toString(),
              QStringLiteral("http://example.org/"));
    form.SetCurrentRow(1);
    form.SetCurrentRow(2);
    EXPECT_EQ(form.Editor1->TextCp932(), "new text\r\n\r\n");
}

TEST_F(ReportFormChangesTest, SaveOfARecordDeletedMeanwhileWritesNothingAndKeepsTheEdits) {
    TReportForm& form = Open("memo");
    form.SetCurrentRow(2); // day 4
    QTest::keyClicks(form.SubjectEdit, QStringLiteral("Y"));
    const std::string changed = WithDeleted(memos, {4});
    WriteFile(source, changed);
    Do(ReportAction::UpdateRecord);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Kind, TDialogKind::Error);
    EXPECT_EQ(Boxes()[0].Text, QString::fromUtf8(ChangedDelete));
    EXPECT_EQ(ReadFile(source), changed);
    EXPECT_EQ(form.SubjectEdit->text(), QStringLiteral("s4Y"));
    EXPECT_TRUE(form.SubjectEdit->isModified());
}

TEST_F(ReportFormChangesTest, TheStatusBarSaysSoWhileConflictCopiesWait) {
    const std::filesystem::path file =
        WriteCategory("メモ", {{"26/12/15", "10:00:00", "one", "", {"first"}}});
    const std::string copy = Utf8ToCp932("メモ") + ".sync-conflict-20261215-101010-ABCDEFG";
    WriteFile(logDir / (Cp932ToUtf8(copy) + ".Log"), ReadFile(file));
    TReportForm& f = Open("メモ");
    const auto* conflict = f.findChild<QLabel*>(QStringLiteral("ConflictText"));
    ASSERT_NE(conflict, nullptr);
    EXPECT_TRUE(conflict->isVisibleTo(&f));
    EXPECT_TRUE(conflict->text().startsWith(QString::fromUtf8("同期の競合コピーが1件あります")))
        << conflict->text().toStdString();

    const CategoryList& categories = Host().Categories();
    const int shown = FindCategory(categories, Utf8ToCp932("メモ"));
    ASSERT_GE(shown, 0);
    const MergeResult merged =
        MergeConflictCopies(logDir, categories[static_cast<std::size_t>(shown)]);
    ASSERT_TRUE(merged.Ok) << merged.Message;
    Host().RescanCategories();
    f.CatalogueChanged();
    EXPECT_FALSE(conflict->isVisibleTo(&f));
}

} // namespace
} // namespace snipcase::test
