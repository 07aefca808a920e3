// The memo list window: marks, export, browser launch, version and help.

#include "ReportFormFixture.h"

#include "ui/editor/TEditor.h"
#include "ui/help/THelpWindow.h"
#include "ui/report/TReportModel.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

namespace snipcase::test {
namespace {

// Ten memos, one a day: row r (newest first) is number 11 - r.
std::vector<TestMemo> TenMemos() {
    std::vector<TestMemo> memos;
    for (int day = 1; day <= 10; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "26/01/%02d", day);
        memos.push_back(
            {date, "12:00:00", "s" + std::to_string(day), "", {"memo " + std::to_string(day)}});
    }
    return memos;
}

bool MarkedAt(const TReportForm& form, int row) {
    return form.Model().index(row - 1, NoColumn).data(TReportModel::MarkedRole).toBool();
}

QPoint NumberCell(const TReportForm& form, int row) {
    const QRect cell = form.ReportGrid->visualRect(form.Model().index(row - 1, NoColumn));
    return cell.center();
}

using ReportFormMarksTest = ReportFormFixture;

TEST_F(ReportFormMarksTest, RangeMarksAndUnmarksItsRecordsWhichFollowThemThroughSorting) {
    WriteCategory("memo", TenMemos());
    TReportForm& form = Open("memo");
    form.SelectRows(3, 7);
    Do(ReportAction::AddMark);
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(MarkedAt(form, row), row >= 3 && row <= 7) << row;
    EXPECT_EQ(form.CurrentRow(), 7);

    // Oldest first: the marked numbers 8..4 are now rows 4..8.
    QTest::mouseClick(form.SortAscToolBtn, Qt::LeftButton);
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(MarkedAt(form, row), row >= 4 && row <= 8) << row;
    form.SelectRows(8, 5);
    Do(ReportAction::RemoveMark);
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(MarkedAt(form, row), row == 4) << row;
}

TEST_F(ReportFormMarksTest, PressOfAnyButtonOnTheNumberTogglesAndMakesTheRowCurrent) {
    WriteCategory("memo", TenMemos());
    TReportForm& form = Open("memo");
    QWidget* viewport = form.ReportGrid->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, NumberCell(form, 4));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, NumberCell(form, 4));
    EXPECT_TRUE(MarkedAt(form, 4));
    EXPECT_EQ(form.CurrentRow(), 4);
    EXPECT_EQ(form.Editor1->TextCp932(), "memo 7\r\n\r\n");
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, NumberCell(form, 4));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, NumberCell(form, 4));
    EXPECT_FALSE(MarkedAt(form, 4));
    // Elsewhere in the row the grid only selects.
    const QPoint subject =
        form.ReportGrid->visualRect(form.Model().index(5, SubjectColumn)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, subject);
    EXPECT_EQ(form.CurrentRow(), 6);
    EXPECT_FALSE(form.List().AnyMarked());
}

TEST_F(ReportFormMarksTest, NextAndPreviousMarkFollowTheCurrentRowToTheEnds) {
    WriteCategory("memo", TenMemos());
    TReportForm& form = Open("memo");
    ASSERT_TRUE(form.ReportGridMouseDown(NoColumn, 3));
    ASSERT_TRUE(form.ReportGridMouseDown(NoColumn, 8));
    form.SetCurrentRow(1);
    form.UpdateActions();
    EXPECT_TRUE(form.Action(ReportAction::NextMark)->isEnabled());
    EXPECT_FALSE(form.Action(ReportAction::PrevMark)->isEnabled());
    Do(ReportAction::NextMark);
    EXPECT_EQ(form.CurrentRow(), 3);
    Do(ReportAction::NextMark);
    EXPECT_EQ(form.CurrentRow(), 8);
    EXPECT_EQ(form.Editor1->TextCp932(), "memo 3\r\n\r\n");
    form.SetCurrentRow(10);
    form.UpdateActions();
    EXPECT_FALSE(form.Action(ReportAction::NextMark)->isEnabled());
    EXPECT_TRUE(form.Action(ReportAction::PrevMark)->isEnabled());
    EXPECT_TRUE(form.Action(ReportAction::Delete)->isEnabled());
    Do(ReportAction::PrevMark);
    EXPECT_EQ(form.CurrentRow(), 8);
}

using ReportFormExportTest = ReportFormFixture;

TEST_F(ReportFormExportTest, WritesTheEditedLinesWithCrLfAndRemembersTheFolder) {
    WriteCategory("memo", {{"26/01/01", "10:00:00", "s", "", {"一行目", "two"}}});
    TReportForm& form = Open("memo");
    const std::filesystem::path out = root / "out" / "memo.txt";
    std::filesystem::create_directories(out.parent_path());
    TScriptedDialogs& dialogs = Host().dialogs;
    dialogs.AnswerSaveFile(QString::fromStdString(out.string()));
    dialogs.Answer(true); // open it
    Do(ReportAction::SaveToTextFile);
    // The body's closing empty line makes the file end with two CR LF.
    EXPECT_EQ(ReadFile(out), Utf8ToCp932("一行目") + "\r\ntwo\r\n\r\n");
    EXPECT_EQ(Host().Reread().SaveTextPath(), out.parent_path().string() + "/");
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::ConfirmYesOrClose);
    EXPECT_EQ(dialogs.Calls[0].Text, QString::fromUtf8("保存したファイルを開きますか？"));
    EXPECT_EQ(dialogs.Calls[0].Over, &form);
    ASSERT_EQ(Host().opened.size(), 1u);
    EXPECT_EQ(Host().opened[0], QUrl::fromLocalFile(QString::fromStdString(out.string())));

    // Edited and not saved: the file holds the edit; the second dialog starts in the folder.
    form.Editor1->SetTextCp932("edited");
    dialogs.AnswerSaveFile(QString::fromStdString(out.string()));
    dialogs.Answer(false); // leave it
    Do(ReportAction::SaveToTextFile);
    EXPECT_EQ(ReadFile(out), "edited\r\n");
    ASSERT_EQ(dialogs.Showings.size(), 2u);
    EXPECT_TRUE(dialogs.Showings[0].Directory.isEmpty());
    EXPECT_EQ(dialogs.Showings[1].Directory,
              QString::fromStdString(out.parent_path().string() + "/"));
    for (const TDialogShowing& shown : dialogs.Showings) {
        EXPECT_EQ(shown.Over, &form);
        EXPECT_EQ(shown.Title, QString::fromUtf8("無題"));
    }
    EXPECT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_EQ(Host().opened.size(), 1u);
}

TEST_F(ReportFormExportTest, FailedWriteKeepsTheOldFileAndTheFolderAndAsksNothing) {
    WriteCategory("memo", {{"26/01/01", "10:00:00", "s", "", {"body"}}});
    Open("memo");
    // Open the window first: its FormDestroy (at TearDown) writes the settings file, so it must
    // stay writable; only the export folder is closed to writing.
    const std::filesystem::path locked = root / "locked";
    std::filesystem::create_directories(locked);
    const std::filesystem::path out = locked / "old.txt";
    WriteFile(out, "old\r\n");
    Host().dialogs.AnswerSaveFile(QString::fromStdString(out.string()));
    Host().dialogs.Answer(true); // would open it, if asked
    if (::geteuid() == 0) {
        // Root writes anywhere: make the target a directory's name clash instead.
        std::filesystem::remove(out);
        std::filesystem::create_directories(out / "inside");
    } else {
        ::chmod(locked.c_str(), 0500);
    }
    Do(ReportAction::SaveToTextFile);
    ::chmod(locked.c_str(), 0700);
    ASSERT_EQ(Host().dialogs.Calls.size(), 1u);
    EXPECT_EQ(Host().dialogs.Calls[0].Text,
              QString::fromStdString(out.string()) + QString::fromUtf8("のI/Oエラー"));
    EXPECT_EQ(Host().dialogs.PendingAnswers(), 1u); // not asked
    EXPECT_TRUE(Host().Reread().SaveTextPath().empty());
    // Nothing half-written is left beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(locked))
        ++entries;
    EXPECT_EQ(entries, 1u);
    if (::geteuid() != 0) {
        EXPECT_EQ(ReadFile(out), "old\r\n");
    }
}

// Yes when the desktop has no program for the file: the list says so and names the file.
TEST_F(ReportFormExportTest, ASavedFileTheDesktopCannotOpenIsReported) {
    WriteCategory("memo", {{"26/01/01", "10:00:00", "s", "", {"body"}}});
    TReportForm& form = Open("memo");
    const std::filesystem::path out = root / "memo.txt";
    Host().dialogs.AnswerSaveFile(QString::fromStdString(out.string()));
    Host().dialogs.Answer(true); // open it
    Host().desktopOpens = false;
    form.Action(ReportAction::SaveToTextFile)->trigger();
    EXPECT_EQ(ReadFile(out), "body\r\n\r\n");
    ASSERT_EQ(Host().opened.size(), 1u);
    ASSERT_EQ(Host().dialogs.Calls.size(), 2u); // the question, then the failure
    EXPECT_EQ(Host().dialogs.Calls[1].Kind, TDialogKind::Error);
    EXPECT_EQ(Host().dialogs.Calls[1].Text,
              QString::fromUtf8("保存したファイル %1 を開けませんでした。\n"
                                "このファイルを開くプログラムが登録されていません。")
                  .arg(QString::fromStdString(out.string())));
}

using ReportFormBrowserTest = ReportFormFixture;

TEST_F(ReportFormBrowserTest, OpensTheStoredWebAddressAndRefusesOtherSchemes) {
    WriteCategory("memo", {{"26/01/01", "10:00:00", "a", "javascript:alert(1)", {"x"}},
                           {"26/01/02", "10:00:00", "b", "www.example.com/page", {"y"}}});
    TReportForm& form = Open("memo");
    form.URLEdit->setText("https://edited.example/"); // the field is not what opens
    Do(ReportAction::ExecBrowser);
    ASSERT_EQ(Host().opened.size(), 1u);
    EXPECT_EQ(Host().opened[0].toString(), "http://www.example.com/page");

    form.SetCurrentRow(2);
    Do(ReportAction::ExecBrowser);
    EXPECT_EQ(Host().opened.size(), 1u);
    ASSERT_EQ(Host().dialogs.Calls.size(), 1u);
    EXPECT_TRUE(Host().dialogs.Calls[0].Text.contains("javascript:alert(1)"));
}

TEST_F(ReportFormBrowserTest, HelpOpensTheHelpWindowOnceAsAWindowOfTheList) {
    WriteCategory("memo", TenMemos());
    TReportForm& form = Open("memo");
    Do(ReportAction::Help);
    auto* help = form.findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    EXPECT_GT(help->ContentsList->count(), 8);
    help->close();
    Do(ReportAction::Help);
    EXPECT_EQ(form.findChildren<THelpWindow*>().size(), 1);
    EXPECT_TRUE(help->isVisible());
}

} // namespace
} // namespace snipcase::test
