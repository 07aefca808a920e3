#include "platform/Dialogs.h"
#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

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

} // namespace
} // namespace snipcase
