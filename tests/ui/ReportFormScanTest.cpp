// The memo list window while its scans run on the worker: the boxes of the list stay its own
// (no reload behind the user's back), progress and stop in the status bar, the commands that
// would change the list held back, and a window closed in the middle of a scan.

#include "GrepAnswers.h"
#include "ReportFormFixture.h"

#include "platform/Dialogs.h"
#include "ui/report/TReportModel.h"
#include "ui/search/TGrepDataForm.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>

namespace snipcase::test {
namespace {

// Six memos, one a day; days 1-4 hold "apple", days 1-2 also "berry".
std::vector<TestMemo> SixMemos() {
    std::vector<TestMemo> memos;
    for (int day = 1; day <= 6; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "26/03/%02d", day);
        std::vector<std::string> lines{"day " + std::to_string(day)};
        if (day <= 4)
            lines.emplace_back("apple");
        if (day <= 2)
            lines.emplace_back("berry");
        memos.push_back({date, "10:00:00", "s" + std::to_string(day), "", lines});
    }
    return memos;
}

std::vector<int> Numbers(const TReportForm& form) {
    std::vector<int> numbers;
    for (int row = 1; row <= form.List().LastRow(); ++row)
        numbers.push_back(form.List().RecordAt(row)->No);
    return numbers;
}

// The real boxes, and the dialogs scripted (a real dialog's modal loop would wait for a user).
class TRealBoxes final : public IDialogs {
public:
    explicit TRealBoxes(QWidget* fallback) : boxes(fallback) {}
    TQtDialogs boxes;
    TScriptedDialogs dialogs;

    void Information(const QString& text) override { boxes.Information(text); }
    void Error(const QString& text) override { boxes.Error(text); }
    bool WarningOkCancel(const QString& text) override { return boxes.WarningOkCancel(text); }
    bool ConfirmYesNo(const QString& text) override { return boxes.ConfirmYesNo(text); }
    bool InputBox(const QString& caption, const QString& prompt, QString& value) override {
        return boxes.InputBox(caption, prompt, value);
    }
    bool ShowUntil(const QString& text, bool yesNo, TBoxCloser& closer) override {
        return boxes.ShowUntil(text, yesNo, closer);
    }
    bool ConfirmYesOrClose(QWidget* over, const QString& text) override {
        return boxes.ConfirmYesOrClose(over, text);
    }
    QString SaveFileName(QWidget* over, const TSaveFileQuestion& question) override {
        return dialogs.SaveFileName(over, question);
    }
    int Exec(QDialog& dialog, QWidget* over) override { return dialogs.Exec(dialog, over); }
    QWidget* SetOwner(QWidget* owner) override { return boxes.SetOwner(owner); }
};

std::vector<bool> Marks(const TReportForm& form) {
    std::vector<bool> marks;
    for (const ReportRecordView record : form.List().Records())
        marks.push_back(record.Marked);
    return marks;
}

class ReportFormScanTest : public ReportFormFixture {
protected:
    // The dialogs the list's dialogs are answered on.
    TScriptedDialogs& Scripted() {
        return realBoxes != nullptr ? realBoxes->dialogs : Host().dialogs;
    }
    TRealBoxes* realBoxes = nullptr;

    // Marks rows 2 and 3 at level 0, searches "apple" and narrows to "berry", then undoes one
    // level: level 1 shown, redo to level 2 offered, two marks.
    TReportForm& OpenNarrowedWithMarks() {
        WriteCategory("memo", SixMemos());
        TReportForm& list = Open("memo");
        list.SelectRows(2, 3);
        Do(ReportAction::AddMark);
        Scripted().AnswerDialog(GrepOk(QStringLiteral("apple"), 0));
        Do(ReportAction::Grep);
        Scripted().AnswerDialog(GrepOk(QStringLiteral("berry"), 0));
        Do(ReportAction::Grep2);
        Do(ReportAction::GrepPrev);
        return list;
    }
};

// A box of the list raised when no window is active (the window manager gives the focus back
// only after the dialog before it has gone) belongs to the list, so coming back from it is no
// return from another window: the marks, the levels and the rows stay.
TEST_F(ReportFormScanTest, TheListsOwnBoxesDoNotReloadIt) {
    QWidget registration; // hidden, the boxes' fallback owner as in the program
    TRealBoxes qtDialogs(&registration);
    Host().realDialogs = realBoxes = &qtDialogs;
    TReportForm& form = OpenNarrowedWithMarks();
    const std::vector<int> shown = Numbers(form);
    const std::vector<bool> marks = Marks(form);
    ASSERT_EQ(std::count(marks.begin(), marks.end(), true), 2);

    // Whatever box comes up takes the focus, as a window manager gives it, and is answered.
    std::vector<QWidget*> owners;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        owners.push_back(box->parentWidget());
        emit qApp->focusWindowChanged(box->windowHandle());
        box->reject();
    });
    answerer.start(5);
    const auto leaveNoWindowActive = [] { QApplication::setActiveWindow(nullptr); };

    // A search without hits.
    Scripted().AnswerDialog<TGrepDataForm>([&](TGrepDataForm& grep) {
        GrepOk(QStringLiteral("zzz"), 0)(grep);
        leaveNoWindowActive();
    });
    Do(ReportAction::Grep);
    // The delete question, answered Cancel.
    leaveNoWindowActive();
    Do(ReportAction::Delete);
    // An export that cannot be written.
    leaveNoWindowActive();
    Scripted().AnswerSaveFile(QString::fromStdString((root / "missing" / "out.txt").string()));
    Do(ReportAction::SaveToTextFile);
    answerer.stop();

    ASSERT_EQ(owners.size(), 3u);
    for (QWidget* owner : owners)
        EXPECT_EQ(owner, &form);
    emit qApp->focusWindowChanged(form.windowHandle());
    Settle(form);
    EXPECT_EQ(Marks(form), marks);
    EXPECT_EQ(Numbers(form), shown);
    EXPECT_EQ(form.List().CurrentLevel(), 1);
    EXPECT_EQ(form.List().TopLevel(), 2);
    Close(); // before the boxes it uses go
}

// While a search runs the grid still shows the level it came from, the status bar counts, the
// commands that would change the list or its file wait, and marks still work; at its end the
// level holds exactly the hits of the search done at once on the same file.
TEST_F(ReportFormScanTest, SearchRunsOnTheWorkerAndCommitsTheSameHits) {
    WriteCategory("memo", SixMemos());
    TReportForm& form = Open("memo");
    TScanGate gate(form.ScanTask());
    Scripted().AnswerDialog(GrepOk(QStringLiteral("apple, 5"), 1));
    form.Action(ReportAction::Grep)->trigger();
    ASSERT_TRUE(gate.WaitReached());

    EXPECT_TRUE(form.ScanRunning());
    EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("検索中... 0%"));
    EXPECT_TRUE(form.CancelScanBtn->isVisible());
    EXPECT_EQ(Numbers(form), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    form.UpdateActions();
    for (const ReportAction held :
         {ReportAction::Grep, ReportAction::Grep2, ReportAction::GrepPrev, ReportAction::Delete,
          ReportAction::Move, ReportAction::UpdateRecord})
        EXPECT_FALSE(form.Action(held)->isEnabled()) << ReportActionName(held);
    EXPECT_FALSE(form.FileCombo->isEnabled());
    EXPECT_FALSE(form.SortAscToolBtn->isEnabled());
    form.SetCurrentRow(6);
    form.Action(ReportAction::AddMark)->trigger(); // enabled while the scan is held
    EXPECT_TRUE(form.List().AnyMarked());
    ASSERT_EQ(Host().readingStarts.size(), 2u); // the load, then this search
    EXPECT_EQ(Host().readingStarts.back(), Host().ReportFilePath());

    gate.Release();
    Settle(form);
    EXPECT_FALSE(form.CancelScanBtn->isVisible());
    EXPECT_EQ(Host().readingEnds, 2);
    EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("完了(5件)"));
    // The search done at once by the core on the same file.
    MemoList direct;
    ASSERT_EQ(direct.Load(form.List().Category(), form.List().File()).Outcome,
              LoadOutcome::Records);
    ASSERT_EQ(direct.Search("apple, 5", 1).Outcome, SearchOutcome::Done);
    std::vector<int> expected;
    for (int row = 1; row <= direct.LastRow(); ++row)
        expected.push_back(direct.RecordAt(row)->No);
    EXPECT_EQ(Numbers(form), expected);
    EXPECT_EQ(Numbers(form), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(form.List().AnyMarked()); // marked while it ran
    EXPECT_TRUE(Host().dialogs.Calls.empty());
}

// A search stopped by Escape or by the status bar's button changes nothing: level, order,
// redo, marks, current row; the status bar says it was stopped.
TEST_F(ReportFormScanTest, AStoppedSearchChangesNothing) {
    TReportForm& form = OpenNarrowedWithMarks();
    form.SetCurrentRow(2);
    const std::vector<int> shown = Numbers(form);
    const std::vector<bool> marks = Marks(form);
    TScanGate gate(form.ScanTask());
    const std::array<std::function<void()>, 2> stops = {
        [&] { QTest::keyClick(form.ReportGrid, Qt::Key_Escape); },
        [&] { QTest::mouseClick(form.CancelScanBtn, Qt::LeftButton); }};
    for (std::size_t i = 0; i < stops.size(); ++i) {
        Scripted().AnswerDialog(GrepOk(QStringLiteral("day"), 0));
        form.Action(i == 0 ? ReportAction::Grep : ReportAction::Grep2)->trigger();
        ASSERT_TRUE(gate.WaitReached());
        stops[i]();
        Settle(form);
        EXPECT_FALSE(form.ScanRunning()) << i;
        EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("検索を中止しました")) << i;
        EXPECT_EQ(Numbers(form), shown) << i;
        EXPECT_EQ(form.List().CurrentLevel(), 1) << i;
        EXPECT_EQ(form.List().TopLevel(), 2) << i;
        EXPECT_EQ(Marks(form), marks) << i;
        EXPECT_EQ(form.CurrentRow(), 2) << i;
    }
    EXPECT_TRUE(Host().dialogs.Calls.empty());
    Do(ReportAction::GrepNext); // redo still reaches the narrowing made before
    EXPECT_EQ(Numbers(form), (std::vector<int>{2, 1}));
}

// The load shows its progress and can be stopped: the list is then empty, with nothing to
// report but the stop. Delete's rescan runs on the worker the same way.
TEST_F(ReportFormScanTest, LoadAndRescanRunOnTheWorker) {
    WriteCategory("memo", SixMemos());
    TReportForm& form = Open("memo");
    form.SetCurrentRow(1);
    Do(ReportAction::AddMark);
    TScanGate gate(form.ScanTask());
    Host().dialogs.Answer(true); // delete: OK
    form.UpdateActions();
    form.Action(ReportAction::Delete)->trigger();
    ASSERT_TRUE(gate.WaitReached());
    EXPECT_TRUE(form.ScanRunning());
    EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("読み込み中... 0%"));
    EXPECT_TRUE(form.List().ListEmpty());
    gate.Release();
    Settle(form);
    EXPECT_EQ(Numbers(form), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("完了"));

    TScanGate held(form.ScanTask());
    form.FileComboChange(); // the same category, read again
    ASSERT_TRUE(held.WaitReached());
    QTest::keyClick(form.ReportGrid, Qt::Key_Escape);
    Settle(form);
    EXPECT_TRUE(form.List().ListEmpty());
    EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("読み込みを中止しました"));
    EXPECT_EQ(form.Model().rowCount(), 1);      // the blank row of an empty list
    ASSERT_EQ(Host().dialogs.Calls.size(), 1u); // the delete question only
}

// Closing the window while a scan runs stops and joins it before anything goes; the file is
// let go (the host hears the end).
TEST_F(ReportFormScanTest, ClosingTheWindowInTheMiddleOfAScanIsSafe) {
    WriteCategory("memo", SixMemos());
    TReportForm& form = Open("memo");
    TScanGate gate(form.ScanTask());
    Scripted().AnswerDialog(GrepOk(QStringLiteral("apple"), 0));
    form.Action(ReportAction::Grep)->trigger();
    ASSERT_TRUE(gate.WaitReached());
    const int ends = Host().readingEnds;
    Close();
    QApplication::processEvents(); // the worker's end, posted to a window that is gone
    EXPECT_EQ(Host().readingEnds, ends + 1);
    EXPECT_TRUE(Host().dialogs.Calls.empty());
}

} // namespace
} // namespace snipcase::test
