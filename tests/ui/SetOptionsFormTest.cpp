#include "ui/settings/TSetOptionsForm.h"

#include "core/settings/MyIniFile.h"
#include "platform/Application.h"
#include "platform/fake/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace snipcase;
using snipcase::testing::ReadFile;
using snipcase::testing::WriteFile;

namespace {

const QString NoModifierMessage =
    QStringLiteral("HotKey設定では少なくともCtrl/Shift/Altのいずれか１つはCheckしてください。");
const QString NoKeyMessage = QStringLiteral("HotKey設定の文字を入力してください。");

class SetOptionsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp.emplace();
        dir = temp->Path();
        iniPath = dir / "snipcase.ini";
        std::ofstream(iniPath, std::ios::binary)
            << "[Options]\r\nHotKeyEnabled=1\r\nHotKeyChar=Q\r\nUseHotKeyCtrl=1\r\n"
               "UseHotKeyShift=1\r\nUseHotKeyAlt=0\r\nSingleClickMode=0\r\n";
        settings.emplace(iniPath);
        form.emplace(*settings, dialogs);
    }
    void TearDown() override {
        form.reset();
        settings.reset();
        temp.reset();
    }

    // The dialog as the user sees it after the given entries.
    void Enter(bool enabled, bool ctrl, bool shift, bool alt, const QString& key, bool single) {
        form->show();
        form->HotKeyEnabledCheck->setChecked(enabled);
        form->HotKeyCtrlCheck->setChecked(ctrl);
        form->HotKeyShiftCheck->setChecked(shift);
        form->HotKeyAltCheck->setChecked(alt);
        form->HotKeyCombo->setEditText(key);
        (single ? form->MouseSingleRadio : form->MouseDoubleRadio)->setChecked(true);
    }

    std::optional<snipcase::testing::TempDir> temp;
    std::filesystem::path dir;
    std::filesystem::path iniPath;
    std::optional<TMyIniFile> settings;
    TScriptedDialogs dialogs;
    std::optional<TSetOptionsForm> form;
};

} // namespace

TEST_F(SetOptionsFormTest, LooksAsDesigned) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("[設定]"));
    EXPECT_EQ(form->size(), QSize(419, 287));
    ASSERT_EQ(form->PageControl->count(), 1);
    EXPECT_EQ(form->PageControl->tabText(0), QStringLiteral("登録画面の起動"));
    EXPECT_EQ(form->HotKeyGroup->parentWidget(), form->StartPage);
    EXPECT_EQ(form->HotKeyCombo->parentWidget(), form->HotKeyGroup);
    EXPECT_EQ(form->HotKeyCombo->geometry(), QRect(220, 38, 65, 20));
    EXPECT_EQ(form->OKBtn->geometry(), QRect(268, 4, 73, 21));
    EXPECT_EQ(form->CancelBtn->geometry(), QRect(344, 4, 73, 21));
    ASSERT_EQ(form->HotKeyCombo->count(), 36);
    EXPECT_EQ(form->HotKeyCombo->itemText(0), "A");
    EXPECT_EQ(form->HotKeyCombo->itemText(25), "Z");
    EXPECT_EQ(form->HotKeyCombo->itemText(26), "0");
    EXPECT_EQ(form->HotKeyCombo->itemText(35), "9");
    EXPECT_TRUE(form->OKBtn->isDefault());
}

TEST_F(SetOptionsFormTest, ShowingLoadsTheSettingsAndAppliesTheEnablingRule) {
    form->show();
    EXPECT_TRUE(form->HotKeyEnabledCheck->isChecked());
    EXPECT_TRUE(form->HotKeyCtrlCheck->isChecked());
    EXPECT_TRUE(form->HotKeyShiftCheck->isChecked());
    EXPECT_FALSE(form->HotKeyAltCheck->isChecked());
    EXPECT_EQ(form->HotKeyCombo->currentText(), "Q");
    EXPECT_TRUE(form->MouseDoubleRadio->isChecked());
    EXPECT_FALSE(form->MouseSingleRadio->isChecked());
    EXPECT_TRUE(form->HotKeyAltCheck->isEnabled());

    form->HotKeyEnabledCheck->click();
    for (QWidget* w :
         {static_cast<QWidget*>(form->HotKeyCtrlCheck),
          static_cast<QWidget*>(form->HotKeyShiftCheck),
          static_cast<QWidget*>(form->HotKeyAltCheck), static_cast<QWidget*>(form->HotKeyCombo)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(form->MouseSingleRadio->isEnabled());
    form->HotKeyEnabledCheck->click();
    EXPECT_TRUE(form->HotKeyCombo->isEnabled());
}

TEST_F(SetOptionsFormTest, RefusedEntriesShowTheFirstFailingCheckAndSaveNothing) {
    struct Case {
        const char* what;
        bool enabled, ctrl, shift, alt;
        QString key;
        QString message;
    };
    const Case cases[] = {
        {"no modifier", true, false, false, false, "C", NoModifierMessage},
        {"no modifier comes before no key", true, false, false, false, " ", NoModifierMessage},
        {"blank key", true, true, false, false, "  \t", NoKeyMessage},
        {"empty key", true, false, false, true, "", NoKeyMessage},
        {"key checked while the hot key is off", false, true, false, false, "", NoKeyMessage},
    };
    const std::string before = ReadFile(iniPath);
    for (const auto& c : cases) {
        dialogs.Calls.clear();
        Enter(c.enabled, c.ctrl, c.shift, c.alt, c.key, true);
        form->OKBtn->click();
        ASSERT_EQ(dialogs.Calls.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::Information) << c.what;
        EXPECT_EQ(dialogs.Calls[0].Text, c.message) << c.what;
        EXPECT_TRUE(form->isVisible()) << c.what << ": the dialog stays open";
        EXPECT_EQ(ReadFile(iniPath), before) << c.what;
        EXPECT_TRUE(settings->HotKeyEnabled()) << c.what;
        EXPECT_FALSE(settings->SingleClickMode()) << c.what;
        form->reject();
    }
}

TEST_F(SetOptionsFormTest, OkStoresTheSixSettingsThroughToTheFile) {
    struct Case {
        const char* what;
        bool enabled, ctrl, shift, alt;
        QString key;
        bool single;
        char storedKey;
    };
    const Case cases[] = {
        {"new combination", true, false, false, true, "7", true, '7'},
        {"off without modifiers", false, false, false, false, "Z", false, 'Z'},
        {"lower case kept as typed", true, true, false, false, "c", true, 'c'},
        {"first character of a longer text", true, true, false, false, "XY", true, 'X'},
        {"blanks before the key skipped", true, true, false, false, "  k ", true, 'k'},
    };
    for (const auto& c : cases) {
        dialogs.Calls.clear();
        Enter(c.enabled, c.ctrl, c.shift, c.alt, c.key, c.single);
        form->OKBtn->click();
        EXPECT_TRUE(dialogs.Calls.empty()) << c.what;
        EXPECT_EQ(form->result(), QDialog::Accepted) << c.what;
        EXPECT_FALSE(form->isVisible()) << c.what;
        // Written through: a fresh reader of the file sees every value.
        const TMyIniFile reread(iniPath);
        EXPECT_EQ(reread.HotKeyEnabled(), c.enabled) << c.what;
        EXPECT_EQ(reread.SingleClickMode(), c.single) << c.what;
        if (c.ctrl || c.shift || c.alt) { // without any, reading applies the Ctrl+Alt+C rule
            EXPECT_EQ(reread.UseHotKeyCtrl(), c.ctrl) << c.what;
            EXPECT_EQ(reread.UseHotKeyShift(), c.shift) << c.what;
            EXPECT_EQ(reread.UseHotKeyAlt(), c.alt) << c.what;
            EXPECT_EQ(reread.HotKeyChar(), c.storedKey) << c.what;
        }
        EXPECT_EQ(settings->HotKeyChar(), c.storedKey) << c.what;
        EXPECT_EQ(settings->UseHotKeyCtrl(), c.ctrl) << c.what;
    }
}

TEST_F(SetOptionsFormTest, CancelEscapeAndCloseBoxSaveNothing) {
    enum class Close { CancelButton, Escape, CloseBox };
    const std::string before = ReadFile(iniPath);
    for (const Close how : {Close::CancelButton, Close::Escape, Close::CloseBox}) {
        Enter(false, false, false, true, "M", true);
        switch (how) {
        case Close::CancelButton:
            form->CancelBtn->click();
            break;
        case Close::Escape:
            QTest::keyClick(form->HotKeyCombo, Qt::Key_Escape);
            break;
        case Close::CloseBox:
            form->close();
            break;
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_EQ(ReadFile(iniPath), before);
        EXPECT_TRUE(settings->HotKeyEnabled());
        EXPECT_EQ(settings->HotKeyChar(), 'Q');
        // The abandoned edits do not survive to the next showing.
        form->show();
        EXPECT_TRUE(form->HotKeyEnabledCheck->isChecked());
        EXPECT_EQ(form->HotKeyCombo->currentText(), "Q");
        EXPECT_TRUE(form->MouseDoubleRadio->isChecked());
        form->reject();
    }
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(SetOptionsFormTest, EnterInTheKeyBoxPressesOk) {
    Enter(true, true, false, false, "", true);
    form->HotKeyCombo->setFocus();
    QTest::keyClicks(form->HotKeyCombo, "r");
    QTest::keyClick(form->HotKeyCombo, Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(settings->HotKeyChar(), 'r');
    EXPECT_EQ(form->HotKeyCombo->count(), 36) << "typing never adds to the key list";
}

TEST_F(SetOptionsFormTest, RefusedSettingsWriteRaisesTheSettingsFileError) {
    Enter(true, true, false, false, "B", true);
    // A directory where the file should be: the first write fails.
    std::filesystem::remove(iniPath);
    std::filesystem::create_directory(iniPath);
    try {
        form->OKBtnClick();
        FAIL() << "expected a settings write error";
    } catch (const SettingsWriteError& error) {
        EXPECT_NE(std::string(error.what()).find("のI/Oエラー"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(form->isVisible());
}

// The OK button as the user presses it in the running dialog: the refused write is reported at
// the button's slot (nothing travels through Qt's dispatch), the dialog stays open in its event
// loop, and Cancel still closes it. Refused both where no file can be written and where the
// file was made read-only (which is left as it was). Each case has a fresh dialog over a fresh
// file.
struct RefusedWrite {
    const char* name;
    void (*refuse)(const std::filesystem::path& iniPath);
};

class SetOptionsFormRefusedOkTest : public SetOptionsFormTest,
                                    public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(SetOptionsFormRefusedOkTest, RefusedWriteFromTheOkButtonIsReportedAndTheDialogGoesOn) {
    const std::string original = ReadFile(iniPath);
    GetParam().refuse(iniPath);
    std::vector<QString> reports;
    const TErrorReporter previous =
        SetErrorReporter([&reports](const QString& message) { reports.push_back(message); });
    bool openAfterOk = false;
    QTimer::singleShot(0, &*form, [this, &openAfterOk] {
        QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        openAfterOk = form->isVisible();
        QTimer::singleShot(0, &*form, [this] { form->CancelBtn->click(); });
    });
    const int result = form->exec();
    SetErrorReporter(previous);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].toStdString(), iniPath.string() + "のI/Oエラー");
    EXPECT_TRUE(dialogs.Calls.empty());
    if (std::filesystem::is_regular_file(iniPath)) {
        EXPECT_EQ(ReadFile(iniPath), original);
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, SetOptionsFormRefusedOkTest,
                         ::testing::Values(RefusedWrite{"DirectoryInPlaceOfTheFile",
                                                        [](const std::filesystem::path& iniPath) {
                                                            std::filesystem::remove(iniPath);
                                                            std::filesystem::create_directory(
                                                                iniPath);
                                                        }},
                                           RefusedWrite{"ReadOnlyFile",
                                                        [](const std::filesystem::path& iniPath) {
                                                            std::filesystem::permissions(
                                                                iniPath,
                                                                std::filesystem::perms::owner_read);
                                                        }}),
                         [](const ::testing::TestParamInfo<RefusedWrite>& info) {
                             return std::string(info.param.name);
                         });
