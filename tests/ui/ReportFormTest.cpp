// The memo list window: its layout, placement and settings, loading, the grid and sorting.

#include "ReportFormFixture.h"

#include "core/report/ReportGeometry.h"
#include "ui/editor/TEditor.h"
#include "ui/help/THelpWindow.h"
#include "ui/report/TReportModel.h"
#include "ui/report/TVersionForm.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace snipcase::test {
namespace {

// Three memos, oldest to newest by date: numbers 1..3 go that way whatever the file order.
std::vector<TestMemo> ThreeMemos() {
    return {{"26/02/01", "10:00:00", "べーた", "http://b.example/", {"second"}},
            {"26/01/01", "09:00:00", "あるふぁ", "", {"first", "line two"}},
            {"26/03/01", "08:00:00", "あるふぁ", "ftp://c.example/", {"third"}}};
}

QStringList MenuTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QString Cell(const TReportForm& form, int row, int column) {
    return form.Model().index(row - 1, column).data().toString();
}

using ReportFormLayoutTest = ReportFormFixture;

TEST_F(ReportFormLayoutTest, OpensWithTheDesignedLayoutAndHiddenItemBar) {
    WriteCategory("memo", ThreeMemos());
    TReportForm& form = Open("memo");

    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Snipcase - メモ一覧"));
    EXPECT_EQ(form.frameGeometry().size(), QSize(690, 511));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(form.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_FALSE(form.ToolBar2->isVisible());
    EXPECT_FALSE(form.Action(ReportAction::ShowTooBar2)->isChecked());
    EXPECT_TRUE(form.Editor1->isVisible());
    EXPECT_EQ(form.ReportGrid->verticalHeader()->defaultSectionSize(), 14);
    EXPECT_FALSE(form.ReportGrid->horizontalHeader()->stretchLastSection());
    EXPECT_TRUE(form.WordWrapOffBtn->isChecked());
    EXPECT_FALSE(form.ToolBar1->isMovable());

    QStringList menus;
    for (const QAction* menu : form.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus,
              QStringList({QString::fromUtf8("ファイル(&F)"), QString::fromUtf8("分類の整理(&R)"),
                           QString::fromUtf8("検索(&S)"), QString::fromUtf8("表示(&V)"),
                           QString::fromUtf8("ヘルプ(&H)")}));
    // The menu lists the marks add, remove, previous, next; the toolbar add, remove, next,
    // previous.
    EXPECT_EQ(MenuTexts(form.SearchMenu->actions()),
              QStringList({QString::fromUtf8("検索(&F)"), QString::fromUtf8("絞込み検索(&G)"), "-",
                           QString::fromUtf8("絞り込みを元に戻す(&U)"),
                           QString::fromUtf8("絞り込みをやり直す(&R)"), "-",
                           QString::fromUtf8("選択行をMarkする(&M)"),
                           QString::fromUtf8("選択行のMarkを解除する(&X)"),
                           QString::fromUtf8("前のMarkにJump(&P)"),
                           QString::fromUtf8("次のMarkにJump(&N)")}));
    QStringList tips;
    for (QAction* action : form.ToolBar1->actions())
        if (QWidget* button = form.ToolBar1->widgetForAction(action);
            qobject_cast<QToolButton*>(button) != nullptr && !action->toolTip().isEmpty())
            tips << action->toolTip();
    EXPECT_EQ(tips, QStringList(
                        {QString::fromUtf8("検索"), QString::fromUtf8("絞込み検索"),
                         QString::fromUtf8("絞り込みを元に戻す"),
                         QString::fromUtf8("絞り込みをやり直す"), QString::fromUtf8("選択行をMark"),
                         QString::fromUtf8("選択行のMark解除"), QString::fromUtf8("次のMark"),
                         QString::fromUtf8("前のMark"), QString::fromUtf8("Browser起動"),
                         QString::fromUtf8("選択行の内容をファイルに出力"),
                         QString::fromUtf8("メモの編集結果を保存"), QString::fromUtf8("ヘルプ")}));
    // All of the toolbar fits the window: nothing is pushed into the overflow menu.
    EXPECT_TRUE(form.ToolBar1->widgetForAction(form.Action(ReportAction::Help))->isVisible());
    for (std::size_t i = 0; i < ReportActionCount; ++i) {
        const auto action = static_cast<ReportAction>(i);
        const bool pictured = action != ReportAction::Delete && action != ReportAction::Copy &&
                              action != ReportAction::Move && action != ReportAction::ShowTooBar2 &&
                              action != ReportAction::Version;
        EXPECT_EQ(!form.Action(action)->icon().pixmap(16, 16).isNull(), pictured)
            << ReportActionName(action);
    }
}

TEST_F(ReportFormLayoutTest, ItemBarShowsOnlyWhileTickedAndIsHiddenAtTheNextOpening) {
    WriteCategory("memo", ThreeMemos());
    Open("memo");
    Do(ReportAction::ShowTooBar2);
    EXPECT_TRUE(form->ToolBar2->isVisible());
    EXPECT_TRUE(form->Action(ReportAction::ShowTooBar2)->isChecked());
    Close();
    Open("memo");
    EXPECT_FALSE(form->ToolBar2->isVisible());
}

TEST_F(ReportFormLayoutTest, EscapeDoesNotCloseTheList) {
    WriteCategory("memo", ThreeMemos());
    Open("memo");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

using ReportFormSettingsTest = ReportFormFixture;

TEST_F(ReportFormSettingsTest, SavedPlacementIsUsedOnlyWithinItsBounds) {
    WriteCategory("memo", ThreeMemos());
    struct Case {
        const char* settings;
        bool used;
    };
    const Case cases[] = {
        {"[Report]\nLeft=-49\nTop=30\nWidth=500\nHeight=400\n", true},
        {"[Report]\nLeft=-50\nTop=30\nWidth=500\nHeight=400\n", false},
        {"[Report]\nLeft=20\nTop=30\nWidth=100\nHeight=400\n", false},
        {"[Report]\nLeft=20\nTop=30\nWidth=500\nHeight=300\n", true},
    };
    for (const Case& c : cases) {
        WriteSettings(c.settings);
        host.reset();
        Open("memo");
        const QRect frame = form->frameGeometry();
        const TMyIniFile& saved = Host().Settings();
        if (c.used) {
            EXPECT_EQ(frame.size(), QSize(saved.Width(), saved.Height())) << c.settings;
            EXPECT_EQ(frame.top(), saved.Top()) << c.settings;
            // The offscreen screen pulls a window a little way back from its left edge.
            EXPECT_LE(std::abs(frame.left() - saved.Left()), 2) << c.settings;
        } else {
            EXPECT_EQ(frame.size(), QSize(690, 511)) << c.settings;
        }
        Close();
    }
}

TEST_F(ReportFormSettingsTest, EditorHeightFollowsMemoHeightAndGridTakesTheResize) {
    WriteCategory("memo", ThreeMemos());
    for (const int memoHeight : {9, 10, 150, 5000}) {
        WriteSettings("[Report]\nMemoHeight=" + std::to_string(memoHeight) + "\n");
        host.reset();
        Open("memo");
        const int client = form->height() - form->menuBar()->height();
        EXPECT_EQ(form->Editor1->height(), InitialEditorHeight(client, memoHeight)) << memoHeight;
        if (memoHeight == 150) {
            const int gridBefore = form->ReportGrid->height();
            form->resize(form->width(), form->height() + 60);
            QApplication::processEvents();
            EXPECT_EQ(form->Editor1->height(), 150);
            EXPECT_EQ(form->ReportGrid->height(), gridBefore + 60);
        }
        Close();
    }
}

TEST_F(ReportFormSettingsTest, ClosingWritesGeometryEveryTimeAndOnlyChangedColumnWidths) {
    WriteCategory("memo", ThreeMemos());
    WriteSettings("[Report]\nLeft=40\nTop=50\nWidth=600\nHeight=450\nMemoHeight=120\n"
                  "ColWidth1=61\nColWidth2=62\nColWidth3=163\nColWidth4=164\nColWidth5=165\n");
    Open("memo");
    form->ReportGrid->setColumnWidth(4, 90);
    Close();
    const std::string afterFirst = ReadFile(settingsFile);
    const TMyIniFile saved = Host().Reread();
    EXPECT_EQ(saved.Left(), 40);
    EXPECT_EQ(saved.Top(), 50);
    EXPECT_EQ(saved.Width(), 600);
    EXPECT_EQ(saved.Height(), 450);
    EXPECT_EQ(saved.MemoHeight(), 120);
    EXPECT_EQ(saved.ColWidth(4), 90);
    EXPECT_EQ(saved.ColWidth(3), 163);

    // A width written by hand outside the program stays as it is when the column is left.
    WriteSettings(afterFirst + "");
    std::string edited = afterFirst;
    const std::size_t at = edited.find("ColWidth5=165");
    ASSERT_NE(at, std::string::npos);
    host.reset();
    Open("memo");
    WriteFile(settingsFile, edited.replace(at, 13, "ColWidth5=177"));
    Close();
    EXPECT_EQ(Host().Reread().ColWidth(5), 177);
}

// The number, date and time columns show their widest texts whole in the window's font, and a
// width the window chose itself is not written at close: only a column the user resized is.
TEST_F(ReportFormSettingsTest, NumberDateAndTimeColumnsFitTheirTextsAndOnlyResizedOnesAreWritten) {
    constexpr int Count = 100000; // the highest number has six digits
    std::string bytes;
    for (int i = 0; i < Count; ++i)
        bytes += BuildRecord("99/12/28", "23:59:58", "s", "w", "", {});
    WriteFile(logDir / "many.Log", bytes);
    WriteSettings("[Report]\nColWidth3=150\n");
    for (int opening = 0; opening < 2; ++opening) {
        const QTableView& grid = *Open("many").ReportGrid;
        ASSERT_EQ(form->List().Records().size(), std::size_t{Count});
        // The number is painted right-aligned 5 pixels before the cell's right edge (the grid
        // line takes the cell's last pixel): it must start inside the cell.
        const int numberWidth = grid.fontMetrics().horizontalAdvance(QString::number(Count));
        EXPECT_GE(grid.columnWidth(0) - 1 - 5 - numberWidth, 0) << grid.columnWidth(0);
        // Qt's own measures of the rows shown and of the header with its sort picture.
        const QAbstractItemView& view = grid;
        for (const int column : {1, 2}) {
            EXPECT_GE(grid.columnWidth(column), view.sizeHintForColumn(column)) << column;
            EXPECT_GE(grid.columnWidth(column), grid.horizontalHeader()->sectionSizeHint(column))
                << column;
        }
        EXPECT_EQ(grid.columnWidth(3), 150);
        if (opening == 1)
            form->ReportGrid->setColumnWidth(2, grid.columnWidth(2) + 7);
        const int timeWidth = grid.columnWidth(2);
        Close();
        const TMyIniFile saved = Host().Reread();
        for (const int column : {1, 4, 5})
            EXPECT_FALSE(saved.ColWidthStored(column)) << opening << " " << column;
        EXPECT_EQ(saved.ColWidth(3), 150);
        EXPECT_EQ(saved.ColWidthStored(2), opening == 1) << opening;
        if (opening == 1) {
            EXPECT_EQ(saved.ColWidth(2), timeWidth);
        }
        host.reset();
    }
}

TEST_F(ReportFormSettingsTest, ShrinkingUntilTheBottomPanelFillsHalvesIt) {
    WriteCategory("memo", ThreeMemos());
    WriteSettings("[Report]\nMemoHeight=300\n");
    Open("memo");
    ASSERT_EQ(form->Editor1->height(), 300);
    form->resize(form->width(), 250);
    QApplication::processEvents();
    const int client = form->MainPanel->height();
    EXPECT_LT(form->BottomPanel->height(), client);
    EXPECT_GT(form->ReportGrid->height(), 0);
    EXPECT_LE(std::abs(form->BottomPanel->height() - client / 2), 2);
}

TEST(VersionFormTest, ShownOverTheListModalToItAloneAndKeptByItsOwner) {
    QWidget owner; // the resident program keeps the dialog for the whole run
    auto* version = new TVersionForm(&owner);
    QWidget list;
    list.show();
    QWidget* parentWhileShown = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint place;
    TScriptedDialogs dialogs;
    dialogs.AnswerDialog<TVersionForm>([&](TVersionForm& shown) {
        parentWhileShown = shown.parentWidget();
        modality = shown.windowModality();
        place = shown.pos();
        QTest::keyClick(&shown, Qt::Key_Return);
    });
    version->Execute(dialogs, &list);
    EXPECT_EQ(parentWhileShown, &list);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(place, QPoint(440, 215));
    EXPECT_EQ(version->result(), QDialog::Accepted);
    EXPECT_EQ(version->parentWidget(), &owner);
}

TEST(VersionFormTest, DesignedLayoutAndClosesWithEnter) {
    TVersionForm version;
    EXPECT_EQ(version.windowTitle(), QString::fromUtf8("Snipcaseのバージョン情報"));
    EXPECT_EQ(version.size(), QSize(303, 53));
    EXPECT_EQ(version.pos(), QPoint(440, 215));
    auto* ok = version.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), QRect(224, 28, 73, 21));
    QLabel* label = version.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Snipcase Ver. 1.2");
    EXPECT_EQ(label->pos(), QPoint(56, 12));
    version.show();
    QTest::keyClick(&version, Qt::Key_Return);
    EXPECT_FALSE(version.isVisible());
    EXPECT_EQ(version.result(), QDialog::Accepted);
}

using ReportFormGridTest = ReportFormFixture;

TEST_F(ReportFormGridTest, LoadShowsNewestFirstWithTheFirstMemoAndFields) {
    WriteCategory("memo", ThreeMemos());
    TReportForm& form = Open("memo");
    EXPECT_EQ(form.StatusText->text(), QString::fromUtf8("完了"));
    ASSERT_EQ(form.Model().rowCount(), 3);
    EXPECT_EQ(Cell(form, 1, NoColumn).toInt(), 3);
    EXPECT_EQ(Cell(form, 1, DateColumn), "26/03/01");
    EXPECT_EQ(Cell(form, 3, NoColumn).toInt(), 1);
    EXPECT_EQ(form.CurrentRow(), 1);
    EXPECT_EQ(form.Editor1->TextCp932(), "third\r\n\r\n");
    EXPECT_EQ(form.URLEdit->text(), "ftp://c.example/");
    EXPECT_FALSE(form.Editor1->Modified());
    EXPECT_TRUE(form.SortDesToolBtn->isChecked());
    EXPECT_FALSE(form.Model().headerData(DateColumn, Qt::Horizontal, Qt::DecorationRole).isNull());

    form.SetCurrentRow(3);
    EXPECT_EQ(form.Editor1->TextCp932(), "first\r\nline two\r\n\r\n");
    EXPECT_EQ(form.SubjectEdit->text(), QString::fromUtf8("あるふぁ"));
}

TEST_F(ReportFormGridTest, RowWhoseFileShrankKeepsThePreviousMemoAndSaysSo) {
    const std::filesystem::path file = WriteCategory("memo", ThreeMemos());
    TReportForm& form = Open("memo");
    const std::string bytes = ReadFile(file);
    // The oldest memo (row 3) is the second record of the file; cut the file inside it.
    WriteFile(file, bytes.substr(0, bytes.find("line two")));
    form.SetCurrentRow(3);
    EXPECT_EQ(form.Editor1->TextCp932(), "third\r\n\r\n");
    EXPECT_EQ(form.URLEdit->text(), "ftp://c.example/");
    ASSERT_EQ(Host().dialogs.Calls.size(), 1u);
    EXPECT_TRUE(Host().dialogs.Calls[0].Text.contains(QString::fromStdString(file.string())));
    // The file gone altogether: no I/O error at each row move (the host, asked to look at the
    // folder again, tells the window when it is gone for good), and no other row's memo left
    // standing under this row.
    std::filesystem::remove(file);
    form.SetCurrentRow(2);
    form.SetCurrentRow(1);
    EXPECT_EQ(Host().dialogs.Calls.size(), 1u);
    EXPECT_EQ(form.Editor1->TextCp932(), "");
    EXPECT_TRUE(form.URLEdit->text().isEmpty());
    EXPECT_EQ(Host().catalogueLooks, 2);
}

TEST_F(ReportFormGridTest, EmptyCategoryShowsOneBlankRowAndEmptiesTheMemo) {
    WriteCategory("empty", {});
    TReportForm& form = Open("empty");
    EXPECT_EQ(form.Model().rowCount(), 1);
    EXPECT_FALSE(form.Model().index(0, NoColumn).data().isValid());
    EXPECT_EQ(form.Editor1->LineCount(), 0);
    EXPECT_TRUE(form.SubjectEdit->text().isEmpty());
    // A press on the blank row's number cell does nothing.
    EXPECT_FALSE(form.ReportGridMouseDown(NoColumn, 1));
    EXPECT_TRUE(Host().dialogs.Calls.empty());
}

TEST_F(ReportFormGridTest, EnablingForAnEmptyAndAFullCategory) {
    using A = ReportAction;
    const std::vector<A> always = {A::WordWrapOff, A::WordWrapOn, A::ShowTooBar2, A::Help,
                                   A::Version};
    WriteCategory("empty", {});
    WriteCategory("memo", ThreeMemos());
    Open("empty");
    form->UpdateActions();
    for (std::size_t i = 0; i < ReportActionCount; ++i) {
        const auto action = static_cast<A>(i);
        const bool expected = std::find(always.begin(), always.end(), action) != always.end();
        EXPECT_EQ(form->Action(action)->isEnabled(), expected) << ReportActionName(action);
    }
    Close();
    Open("memo");
    form->UpdateActions();
    for (const A action : {A::Grep, A::AddMark, A::RemoveMark, A::ExecBrowser, A::SaveToTextFile})
        EXPECT_TRUE(form->Action(action)->isEnabled()) << ReportActionName(action);
    for (const A action :
         {A::Grep2, A::GrepPrev, A::GrepNext, A::NextMark, A::PrevMark, A::Delete, A::UpdateRecord})
        EXPECT_FALSE(form->Action(action)->isEnabled()) << ReportActionName(action);
    // An edited field enables saving; the row without an address disables the browser.
    form->SubjectEdit->setText("x");
    form->SubjectEdit->setModified(true);
    form->SetCurrentRow(3);
    form->SubjectEdit->setModified(true);
    form->UpdateActions();
    EXPECT_TRUE(form->Action(A::UpdateRecord)->isEnabled());
    EXPECT_FALSE(form->Action(A::ExecBrowser)->isEnabled());
}

TEST_F(ReportFormGridTest, HeaderPressOfAnyButtonSortsAndDirectionButtonsReverseDates) {
    WriteCategory("memo", ThreeMemos());
    TReportForm& form = Open("memo");
    QWidget* header = form.ReportGrid->horizontalHeader()->viewport();
    const auto pressHeader = [&](int column, Qt::MouseButton button) {
        const QHeaderView* h = form.ReportGrid->horizontalHeader();
        const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
        QTest::mousePress(header, button, Qt::ShiftModifier, QPoint(x, 5));
        QTest::mouseRelease(header, button, Qt::ShiftModifier, QPoint(x, 5));
    };
    form.SetCurrentRow(2);
    pressHeader(SubjectColumn, Qt::RightButton);
    EXPECT_EQ(form.List().SortColumn(), SubjectColumn);
    EXPECT_EQ(form.CurrentRow(), 1);
    // Equal subjects run newest first under the newest-first button.
    EXPECT_EQ(Cell(form, 1, NoColumn).toInt(), 3);
    EXPECT_EQ(Cell(form, 2, NoColumn).toInt(), 1);
    EXPECT_EQ(Cell(form, 3, NoColumn).toInt(), 2);
    pressHeader(TimeColumn, Qt::LeftButton);
    EXPECT_EQ(form.List().SortColumn(), SubjectColumn);

    QTest::mouseClick(form.SortAscToolBtn, Qt::LeftButton);
    EXPECT_EQ(form.List().SortDirection(), 1);
    EXPECT_EQ(form.List().SortColumn(), SubjectColumn);
    EXPECT_EQ(Cell(form, 1, NoColumn).toInt(), 1);
    EXPECT_EQ(Cell(form, 2, NoColumn).toInt(), 3);
    pressHeader(DateColumn, Qt::MiddleButton);
    EXPECT_EQ(Cell(form, 1, NoColumn).toInt(), 1);
    // The button already down sorts again and returns to row 1.
    form.SetCurrentRow(3);
    QTest::mouseClick(form.SortAscToolBtn, Qt::LeftButton);
    EXPECT_TRUE(form.SortAscToolBtn->isChecked());
    EXPECT_EQ(form.CurrentRow(), 1);
}

TEST_F(ReportFormGridTest, PickingACategoryUsesItsListedFile) {
    WriteCategory("memo", ThreeMemos());
    // A renamed category ends in ".log"; its name alone would lead to a missing ".Log".
    WriteFile(logDir / "other.log", BuildRecord("26/05/05", "05:05:05", "o", "w", "", {"other"}));
    TReportForm& form = Open("memo");
    ASSERT_EQ(form.FileCombo->count(), 2);
    const int other = form.FileCombo->findText("other");
    ASSERT_GE(other, 0);
    form.FileCombo->setCurrentIndex(other);
    form.FileComboChange();
    Settle(form);
    EXPECT_EQ(Host().ReportFilePath(), logDir / "other.log");
    EXPECT_EQ(form.Editor1->TextCp932(), "other\r\n\r\n");
    EXPECT_TRUE(Host().dialogs.Calls.empty());
}

TEST_F(ReportFormGridTest, ComingBackFromAnotherProgramWindowReloadsButNotFromOwnDialogs) {
    WriteCategory("memo", ThreeMemos());
    TReportForm& form = Open("memo");
    form.SetCurrentRow(2);
    form.ReportGridMouseDown(NoColumn, 2);
    ASSERT_TRUE(form.List().AnyMarked());
    QWidget ownDialog(&form, Qt::Dialog);
    ownDialog.show();
    QWidget registration; // another window of the program, such as the registration window
    registration.show();
    QApplication::processEvents();
    QWindow* list = form.windowHandle();

    emit qApp->focusWindowChanged(ownDialog.windowHandle());
    emit qApp->focusWindowChanged(list);
    Settle(form);
    EXPECT_TRUE(form.List().AnyMarked());
    emit qApp->focusWindowChanged(nullptr); // another application
    emit qApp->focusWindowChanged(list);
    Settle(form);
    EXPECT_TRUE(form.List().AnyMarked());
    Do(ReportAction::Help);
    QWidget* help = form.findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    emit qApp->focusWindowChanged(help->windowHandle());
    emit qApp->focusWindowChanged(list);
    Settle(form);
    EXPECT_TRUE(form.List().AnyMarked());

    // The refill keeps the signals of the box quiet: no second load from FileComboChange.
    WriteFile(logDir / "memo.Log",
              ReadFile(logDir / "memo.Log") +
                  BuildRecord("26/04/01", "07:00:00", "new", "w", "", {"added"}));
    emit qApp->focusWindowChanged(registration.windowHandle());
    emit qApp->focusWindowChanged(list);
    Settle(form);
    EXPECT_FALSE(form.List().AnyMarked());
    EXPECT_EQ(form.Model().rowCount(), 4);
    EXPECT_EQ(form.Editor1->TextCp932(), "added\r\n\r\n");
    EXPECT_EQ(form.FileCombo->currentText(), "memo");
}

} // namespace
} // namespace snipcase::test
