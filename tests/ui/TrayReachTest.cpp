// How a user reaches the resident program without a tray: a later start and the notice that
// says so. Under Qt's offscreen platform there is never a tray host nor a working hot key.

#include "MainFormFixture.h"

#include "platform/DesktopServices.h"
#include "ui/resident/TAutoModeForm.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>

namespace snipcase::test {
namespace {

using TrayReachTest = MainFormFixture;

TEST_F(TrayReachTest, LaterStartWithoutATrayOpensTheMenuEvenWithTextOnTheClipboard) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy("text");
    ASSERT_FALSE(Resident().TrayIcon->HostPresent());
    Resident().SecondStartHandler();
    EXPECT_TRUE(Resident().PopupMenu1->isVisible());
    EXPECT_FALSE(form.isVisible()) << "no tray: the menu, not the registration window";
    Resident().PopupMenu1->hide();
}

TEST_F(TrayReachTest, LaterStartBringsAnOpenModalWindowForwardInsteadOfTheMenu) {
    MakeCategories({"memo"});
    Resident(); // the program starts
    QWidget* raised = nullptr;
    bool menuShown = true;
    dialogs.AnswerDialog<TAutoModeForm>([&](TAutoModeForm& dialog) {
        Resident().SecondStartHandler();
        raised = QApplication::activeModalWidget();
        menuShown = Resident().PopupMenu1->isVisible();
        dialog.CancelBtn->click();
    });
    Resident().AutoModeBtnClick();
    EXPECT_EQ(raised, Resident().AutoModeForm);
    EXPECT_FALSE(menuShown);
}

TEST_F(TrayReachTest, NoticeOffersTheHotKeyAndYesSwitchesItOn) {
    MakeCategories({"memo"});
    Resident(); // the program starts
    dialogs.Answer(true);
    Resident().NoTrayCheck();
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::ConfirmYesNo);
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(QString::fromUtf8("Ctrl+Alt+C を有効にしますか")));
    EXPECT_TRUE(Resident().Settings().HotKeyEnabled());
    EXPECT_NE(ReadFile(paths.SettingsFile).find("HotKeyEnabled=1"), std::string::npos);
    // No X11 here, so the key cannot be grabbed: the user is told, not left waiting.
    EXPECT_FALSE(Resident().HookHotKey1->IsRegistered(1));
    EXPECT_EQ(dialogs.Calls[1].Kind, TDialogKind::Information);
    EXPECT_TRUE(dialogs.Calls[1].Text.contains(QString::fromUtf8("Ctrl+Alt+C")));
}

TEST_F(TrayReachTest, NoticeAnsweredNoOrClosedByATrayChangesNothing) {
    MakeCategories({"memo"});
    Resident(); // the program starts
    dialogs.Answer(false);
    Resident().NoTrayCheck();
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_FALSE(dialogs.Calls[0].Closed);

    dialogs.Answer(true); // would switch the key on, but the tray comes first
    dialogs.WhileOpen = [&] { emit Resident().TrayIcon->HostAppeared(); };
    Resident().NoTrayCheck();
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_TRUE(dialogs.Calls[1].Closed);
    EXPECT_FALSE(Resident().Settings().HotKeyEnabled());
    EXPECT_FALSE(std::filesystem::exists(paths.SettingsFile)) << "nothing is stored";
}

TEST_F(TrayReachTest, NoticeForAKeyThatIsOnButTakenOffersToTryAgain) {
    MakeCategories({"memo"});
    WriteSettings("[Options]\r\nHotKeyEnabled=1\r\nHotKeyChar=K\r\nUseHotKeyShift=1\r\n");
    Resident(); // the program starts
    Resident().NoTrayCheck();
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::ConfirmYesNo);
    EXPECT_TRUE(dialogs.Calls[0].Text.contains(QString::fromUtf8("Shift+K は他のプログラム")));
}

} // namespace
} // namespace snipcase::test
