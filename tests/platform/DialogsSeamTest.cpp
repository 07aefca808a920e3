#include "platform/Dialogs.h"
#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace snipcase {
namespace {

TEST(ScriptedDialogsTest, AnswersInOrderAndCountsUnansweredBoxes) {
    TScriptedDialogs dialogs;
    dialogs.AnswerInput(true, QStringLiteral("新分類"));
    dialogs.Answer(false);
    IDialogs& seam = dialogs;

    QString value = QStringLiteral("old");
    EXPECT_TRUE(seam.InputBox(QStringLiteral("分類の追加"), QStringLiteral("prompt"), value));
    EXPECT_EQ(value, QStringLiteral("新分類"));
    EXPECT_FALSE(seam.WarningOkCancel(QStringLiteral("削除します")));
    seam.Information(QStringLiteral("done"));
    QString kept = QStringLiteral("kept");
    EXPECT_FALSE(seam.InputBox(QStringLiteral("c"), QStringLiteral("p"), kept));
    EXPECT_EQ(kept, QStringLiteral("kept"));

    ASSERT_EQ(dialogs.Calls.size(), 4u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::Input);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("分類の追加"));
    EXPECT_EQ(dialogs.Calls[0].Value, QStringLiteral("old"));
    EXPECT_EQ(dialogs.Calls[1].Kind, TDialogKind::WarningOkCancel);
    EXPECT_EQ(dialogs.Calls[2].Kind, TDialogKind::Information);
    EXPECT_EQ(dialogs.UnansweredCalls, 1);
    EXPECT_EQ(dialogs.PendingAnswers(), 0u);
}

TEST(FakeClipboardSourceTest, CopyDeliversTheChangeWithItsValues) {
    TFakeClipboardSource clipboard;
    IClipboardSource& source = clipboard;
    QSignalSpy changed(&source, &IClipboardSource::Changed);
    clipboard.Copy("text", "Title", "https://a/");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(source.HasText());
    EXPECT_EQ(source.Text(), "text");
    EXPECT_EQ(source.ForegroundTitle(), "Title");
    EXPECT_EQ(source.PageAddress(), "https://a/");
    clipboard.ClipboardHasText = false;
    EXPECT_EQ(source.Text(), "");
}

TEST(QtDialogsTest, ABoxBelongsToTheActiveWindowAndIsModalToItOnly) {
    QWidget fallback; // the hidden registration window, say
    TQtDialogs dialogs(&fallback);
    QWidget list;
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_EQ(QApplication::activeWindow(), &list);

    struct Seen {
        QWidget* owner = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
    };
    auto inspectNextBox = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->parentWidget(), box->windowModality()};
            box->reject();
        });
    };
    Seen whileListActive;
    inspectNextBox(whileListActive);
    dialogs.Information(QStringLiteral("list"));
    EXPECT_EQ(whileListActive.owner, &list);
    EXPECT_EQ(whileListActive.modality, Qt::WindowModal);

    // Nothing of the program shown (a command from the tray menu): the fallback parent, and
    // the whole program waits for the answer.
    list.hide();
    QApplication::setActiveWindow(nullptr);
    Seen fromTheTray;
    inspectNextBox(fromTheTray);
    QString value;
    EXPECT_FALSE(dialogs.InputBox(QStringLiteral("c"), QStringLiteral("p"), value));
    EXPECT_EQ(fromTheTray.owner, &fallback);
    EXPECT_EQ(fromTheTray.modality, Qt::ApplicationModal);
}

// A window that claims its boxes gets those raised while no window is active (its dialog has
// just closed); an active window still takes the boxes raised while it is active.
TEST(QtDialogsTest, AClaimingWindowGetsTheBoxesRaisedWhileNoneIsActive) {
    QWidget fallback;
    TQtDialogs dialogs(&fallback);
    QWidget list;
    list.show();
    QWidget other;
    other.show();
    const TDialogOwner claim(dialogs, &list);
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(dialogs.Owner(), &list);
    QApplication::setActiveWindow(&other);
    EXPECT_EQ(dialogs.Owner(), &other);
    {
        const TDialogOwner none(dialogs, nullptr);
        QApplication::setActiveWindow(nullptr);
        EXPECT_EQ(dialogs.Owner(), &fallback);
    }
    EXPECT_EQ(dialogs.Owner(), &list); // the claim is back after the inner scope
}

TEST(QtDialogsTest, ABoxShownUntilClosesWhenItsCloserFires) {
    TQtDialogs dialogs;
    TBoxCloser closer;
    for (const bool yesNo : {true, false}) {
        QString shownText;
        // Once the box is up, note it and make it pointless, as a tray that appears does.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                shownText = box->text();
            closer.Close();
        });
        EXPECT_FALSE(dialogs.ShowUntil(QStringLiteral("no tray"), yesNo, closer));
        EXPECT_EQ(shownText, QStringLiteral("no tray"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(QtDialogsTest, ABoxShownUntilGivesTheUsersAnswer) {
    TQtDialogs dialogs;
    TBoxCloser closer;
    for (const auto& [button, expected] :
         {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
        QTimer::singleShot(0, [button = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr)
                box->button(button)->click();
        });
        EXPECT_EQ(dialogs.ShowUntil(QStringLiteral("question"), true, closer), expected);
    }
}

TEST(ScriptedDialogsTest, ABoxShownUntilIsClosedByWhatHappensWhileItIsOpen) {
    TScriptedDialogs dialogs;
    TBoxCloser closer;
    dialogs.Answer(true);
    EXPECT_TRUE(dialogs.ShowUntil(QStringLiteral("answered"), true, closer));
    dialogs.Answer(true);
    dialogs.WhileOpen = [&closer] { closer.Close(); };
    EXPECT_FALSE(dialogs.ShowUntil(QStringLiteral("closed"), true, closer));
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_FALSE(dialogs.Calls[0].Closed);
    EXPECT_TRUE(dialogs.Calls[1].Closed);
    EXPECT_EQ(dialogs.Calls[1].Kind, TDialogKind::ConfirmYesNo);
    EXPECT_EQ(dialogs.PendingAnswers(), 1u); // a closed box takes no answer
}

// A dialog kept for the run by owner, shown over another window: while it is shown it belongs
// to that window and is modal to it only; afterwards it is owner's again.
struct TSeenShowing {
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    bool visible = false;
};

TSeenShowing Inspect(const QDialog& dialog) {
    return {dialog.parentWidget(), dialog.windowModality(), dialog.isVisible()};
}

TEST(ScriptedDialogsTest, ADialogIsPlayedOverItsWindowAndClosedIfLeftOpen) {
    QWidget owner;
    QWidget list;
    list.show();
    auto* dialog = new QDialog(&owner);
    dialog->setWindowTitle(QStringLiteral("title"));
    TScriptedDialogs dialogs;
    TSeenShowing seen;
    dialogs.AnswerDialog<QDialog>([&](QDialog& shown) {
        seen = Inspect(shown);
        shown.accept();
    });
    dialogs.AnswerDialog<QDialog>([](QDialog&) {}); // left open: closed as by its close box
    dialogs.AnswerDialog<QDialog>([&](QDialog& shown) { seen = Inspect(shown); });
    IDialogs& seam = dialogs;

    EXPECT_EQ(seam.Exec(*dialog, &list), QDialog::Accepted);
    EXPECT_EQ(seen.parent, &list);
    EXPECT_EQ(seen.modality, Qt::WindowModal);
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_EQ(seam.Exec(*dialog, &list), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    // Over no window (a command from the tray menu): the whole program waits.
    EXPECT_EQ(seam.Exec(*dialog, nullptr), QDialog::Rejected);
    EXPECT_EQ(seen.parent, &owner);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);

    ASSERT_EQ(dialogs.Showings.size(), 3u);
    EXPECT_EQ(dialogs.Showings[0].Class, QStringLiteral("QDialog"));
    EXPECT_EQ(dialogs.Showings[0].Title, QStringLiteral("title"));
    EXPECT_EQ(dialogs.Showings[0].Over, &list);
    EXPECT_EQ(dialogs.Showings[2].Over, nullptr);
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(dialogs.PendingDialogAnswers(), 0u);
}

TEST(ScriptedDialogsTest, SaveFileAndOpenQuestionTakeTheirQueuedAnswers) {
    QWidget list;
    TScriptedDialogs dialogs;
    dialogs.AnswerSaveFile(QStringLiteral("/tmp/out.txt"));
    dialogs.AnswerSaveFile({}); // cancelled
    dialogs.Answer(true);
    IDialogs& seam = dialogs;
    const TSaveFileQuestion question{QStringLiteral("/tmp/"),
                                     QStringLiteral("name"),
                                     QStringLiteral("txt"),
                                     {QStringLiteral("Text (*.txt)")}};
    EXPECT_EQ(seam.SaveFileName(&list, question), QStringLiteral("/tmp/out.txt"));
    EXPECT_EQ(seam.SaveFileName(&list, question), QString());
    EXPECT_TRUE(seam.ConfirmYesOrClose(&list, QStringLiteral("open?")));
    EXPECT_FALSE(seam.ConfirmYesOrClose(&list, QStringLiteral("again?"))); // none queued
    ASSERT_EQ(dialogs.Showings.size(), 2u);
    EXPECT_EQ(dialogs.Showings[0].Class, QStringLiteral("QFileDialog"));
    EXPECT_EQ(dialogs.Showings[0].Title, QStringLiteral("name"));
    EXPECT_EQ(dialogs.Showings[0].Directory, QStringLiteral("/tmp/"));
    EXPECT_EQ(dialogs.Showings[0].Over, &list);
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::ConfirmYesOrClose);
    EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("open?"));
    EXPECT_EQ(dialogs.Calls[0].Over, &list);
    EXPECT_EQ(dialogs.UnansweredCalls, 1);
}

// A real dialog would wait for a user who never comes: a dialog without an answer of its own
// kind stops the test program at once, naming it.
TEST(ScriptedDialogsDeathTest, ADialogWithoutItsAnswerStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto execWith = [](const std::function<void(TScriptedDialogs&)>& queue) {
        TScriptedDialogs dialogs;
        queue(dialogs);
        QDialog dialog;
        (void)dialogs.Exec(dialog, nullptr);
    };
    EXPECT_DEATH(execWith([](TScriptedDialogs&) {}), "QDialog was shown with no answer");
    EXPECT_DEATH(execWith([](TScriptedDialogs& d) { d.AnswerSaveFile(QStringLiteral("f")); }),
                 "QDialog was shown with no answer");
    EXPECT_DEATH(
        execWith([](TScriptedDialogs& d) { d.AnswerDialog<QFileDialog>([](QFileDialog&) {}); }),
        "another dialog than QDialog");
    EXPECT_DEATH(
        {
            TScriptedDialogs dialogs;
            dialogs.AnswerDialog<QDialog>([](QDialog&) {});
            (void)dialogs.SaveFileName(nullptr, {});
        },
        "the save-file dialog was shown with no answer");
}

TEST(QtDialogsTest, ADialogRunsModalToItsWindowAndGoesBackToItsOwner) {
    QWidget owner;
    QWidget list;
    list.show();
    QDialog dialog(&owner);
    TQtDialogs dialogs;
    for (QWidget* over : {&list, static_cast<QWidget*>(nullptr)}) {
        TSeenShowing seen;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_EQ(shown, &dialog);
            seen = Inspect(*shown);
            shown->accept();
        });
        EXPECT_EQ(dialogs.Exec(dialog, over), QDialog::Accepted);
        EXPECT_EQ(seen.parent, over != nullptr ? over : &owner);
        EXPECT_EQ(seen.modality, over != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
        EXPECT_EQ(dialog.parentWidget(), &owner);
    }
}

TEST(QtDialogsTest, TheSaveFileDialogStartsAsAskedAndGivesTheChosenFile) {
    QWidget list;
    list.show();
    TQtDialogs dialogs;
    const QTemporaryDir temp;
    const QString folder = temp.path();
    const TSaveFileQuestion question{
        folder,
        QStringLiteral("untitled"),
        QStringLiteral("txt"),
        {QStringLiteral("Text files (*.txt *.TXT)"), QStringLiteral("Other files (*)")}};
    struct {
        QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        QString directory;
        QStringList selected;
        QString filter;
    } seen;
    const auto answer = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = {dialog->parentWidget(), dialog->windowModality(),
                    dialog->directory().absolutePath(), dialog->selectedFiles(),
                    dialog->selectedNameFilter()};
            // The dialog's own Save: QFileDialog::accept, which checks the name first.
            if (accept)
                QMetaObject::invokeMethod(dialog, "accept");
            else
                dialog->reject();
        });
    };
    answer(false);
    EXPECT_EQ(dialogs.SaveFileName(&list, question), QString());
    EXPECT_EQ(seen.parent, &list);
    EXPECT_EQ(seen.modality, Qt::WindowModal);
    EXPECT_EQ(seen.directory, QDir(folder).absolutePath());
    EXPECT_EQ(seen.filter, QStringLiteral("Text files (*.txt *.TXT)"));
    answer(true);
    EXPECT_EQ(dialogs.SaveFileName(&list, question),
              QDir(folder).absoluteFilePath(QStringLiteral("untitled.txt")));
}

// The question after an export: the close box counts as Yes, Escape as No.
TEST(QtDialogsTest, TheOpenQuestionTakesTheCloseBoxAsYesAndEscapeAsNo) {
    QWidget list;
    list.show();
    TQtDialogs dialogs;
    // Answers the box through the window system's close (the close box), a key, or a button.
    const auto answer = [&](const std::function<void(QMessageBox&)>& how) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            seen = box->windowModality() == Qt::WindowModal && box->parentWidget() == &list &&
                   box->text() == QStringLiteral("open?") &&
                   box->windowTitle() == QStringLiteral("Snipcase");
            how(*box);
        });
        const bool result = dialogs.ConfirmYesOrClose(&list, QStringLiteral("open?"));
        EXPECT_TRUE(seen);
        return result;
    };
    EXPECT_TRUE(answer([](QMessageBox& box) { box.windowHandle()->close(); }));
    EXPECT_FALSE(answer([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }));
    EXPECT_FALSE(answer([](QMessageBox& box) { box.button(QMessageBox::No)->click(); }));
    EXPECT_TRUE(answer([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }));
}

} // namespace
} // namespace snipcase
