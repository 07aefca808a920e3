// Tray clicks, the resident menu, new categories and continuous memo mode, driven through
// the registration window with a fake clipboard and scripted boxes.

#include "MainFormFixture.h"

#include "core/io/SystemReason.h"
#include "platform/DesktopServices.h"
#include "platform/WindowService.h"
#include "platform/fake/FakeHotKeySource.h"
#include "ui/editor/TEditor.h"
#include "ui/resident/TAutoModeForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

namespace snipcase::test {
namespace {

using ShellFlowTest = MainFormFixture;

int Picture(TResident& resident) {
    return resident.TrayIcon->Picture();
}

// Counts the records in a category file by their header lines.
std::vector<std::string> Bodies(const std::string& bytes) {
    std::vector<std::string> bodies;
    std::size_t at = 0;
    while ((at = bytes.find("!HEaDER ", at)) != std::string::npos) {
        const std::size_t body = bytes.find("\r\n", at) + 2;
        const std::size_t next = bytes.find("!HEaDER ", body);
        bodies.push_back(
            bytes.substr(body, (next == std::string::npos ? bytes.size() : next) - body));
        at = body;
    }
    return bodies;
}

// Starts continuous mode through the dialog with the category at index and a subject.
void StartContinuousMode(TScriptedDialogs& dialogs, TResident& resident, int index,
                         const QString& subject) {
    dialogs.AnswerDialog<TAutoModeForm>([index, subject](TAutoModeForm& form) {
        form.FileCombo->setCurrentIndex(index);
        form.SubjectEdit->setText(subject);
        form.OKBtn->click();
    });
    resident.AutoModeBtnClick();
}

TEST_F(ShellFlowTest, SingleClickModeOpensOnThePressAndIgnoresClicksWhileShown) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    emit Resident().TrayIcon->LeftClicked(); // no text yet: nothing to show
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Picture(Resident()), 0);
    Copy("first");
    EXPECT_EQ(Picture(Resident()), 1);
    emit Resident().TrayIcon->LeftClicked();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(Picture(Resident()), 2);
    Copy("second"); // not captured while shown
    emit Resident().TrayIcon->DoubleClicked();
    emit Resident().TrayIcon->LeftClicked();
    emit Resident().TrayIcon->RightClicked();
    EXPECT_EQ(form.Editor1->TextCp932(), "first\r\n");
    EXPECT_FALSE(Resident().PopupMenu1->isVisible());
    form.CancelBtnClick();
    EXPECT_EQ(Picture(Resident()), 1);
}

TEST_F(ShellFlowTest, DoubleClickModeIgnoresSingleClicks) {
    MakeCategories({"memo"});
    WriteSettings("[Options]\r\nSingleClickMode=0\r\n");
    TMainForm& form = Form();
    Copy("text");
    emit Resident().TrayIcon->LeftClicked();
    EXPECT_FALSE(form.isVisible());
    emit Resident().TrayIcon->DoubleClicked();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ShellFlowTest, HotKeyShowsTheWindowInEveryStateAndRefillsIt) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy("one", "Title One");
    Resident().HookHotKey1->FireHotKey(1);
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.WindowEdit->text(), "Title One");
    // A change while shown empties the captured values; the hot key refills the window.
    Copy("two", "Title Two");
    Resident().HookHotKey1->FireHotKey(1);
    EXPECT_EQ(form.Editor1->TextCp932(), "two\r\n");
    EXPECT_EQ(form.WindowEdit->text(), "");
}

// Records the focus requests instead of making them.
class TRecordedActivations final : public IWindowService {
public:
    explicit TRecordedActivations(std::vector<std::pair<QWidget*, std::uint32_t>>& log)
        : log_(log) {}
    void Activate(QWidget& window, const TActivation& activation) override {
        log_.emplace_back(&window, activation.X11Time);
    }
    void ForbidResize(QWidget&) override {}

private:
    std::vector<std::pair<QWidget*, std::uint32_t>>& log_;
};

TEST_F(ShellFlowTest, TheHotKeyMovesToTheSessionsKeysAndItsPressFocusesTheWindowWithItsTime) {
    MakeCategories({"memo"});
    WriteSettings("[Options]\r\nHotKeyEnabled=1\r\nHotKeyChar=M\r\nUseHotKeyCtrl=1\r\n");
    std::vector<std::pair<QWidget*, std::uint32_t>> activations;
    InstallWindowService(std::make_unique<TRecordedActivations>(activations));
    Copy("one", "Title One");
    TMainForm& form = Form();
    // The desktop's keys arrive after the start (a session connection made late).
    auto& keys = desktop.Install(std::make_unique<TFakeHotKeySource>());
    ASSERT_TRUE(keys.IsRegistered(1));
    EXPECT_EQ(keys.Registered.at(1), settings->HotKeyShortCut());
    keys.Press(1, 4242);
    InstallWindowService(nullptr);
    EXPECT_TRUE(form.isVisible());
    ASSERT_FALSE(activations.empty());
    EXPECT_EQ(activations.back(), std::make_pair(static_cast<QWidget*>(&form), 4242u));
    // The key belongs to this run of the resident program only.
    resident.reset();
    EXPECT_FALSE(keys.IsRegistered(1));
}

TEST_F(ShellFlowTest, ARegisterRequestActsAsTheHotKeyWithoutKeyOrTray) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    ASSERT_FALSE(Resident().HookHotKey1->IsRegistered(1));
    ASSERT_FALSE(Resident().TrayIcon->HostPresent());
    Resident().RegisterRequestHandler(); // nothing on the clipboard: nothing to show
    EXPECT_FALSE(form.isVisible());
    Copy("filed by a desktop shortcut", "Terminal");
    Resident().RegisterRequestHandler();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.Editor1->TextCp932(), "filed by a desktop shortcut\r\n");
    EXPECT_EQ(form.WindowEdit->text(), "Terminal");
}

TEST_F(ShellFlowTest, ResidentMenuFollowsContinuousMode) {
    MakeCategories({"a", "b"});
    Resident(); // the program starts
    Resident().PopupMenu1Popup();
    EXPECT_EQ(Resident().AutoModeBtn->text(), QString::fromUtf8("連続メモ開始(&A)"));
    EXPECT_TRUE(Resident().ViewMenuBtn->isEnabled());
    EXPECT_TRUE(Resident().OptMenuBtn->isEnabled());
    EXPECT_TRUE(Resident().MenteMenuBtn->isEnabled());
    ASSERT_EQ(Resident().ViewMenuBtn->actions().size(), 2);
    EXPECT_EQ(Resident().ViewMenuBtn->actions()[1]->text(), "b");
    StartContinuousMode(dialogs, Resident(), 0, "s");
    ASSERT_TRUE(Resident().ContinuousMode());
    Resident().PopupMenu1Popup();
    EXPECT_EQ(Resident().AutoModeBtn->text(), QString::fromUtf8("連続メモ終了(&A)"));
    EXPECT_FALSE(Resident().ViewMenuBtn->isEnabled());
    EXPECT_FALSE(Resident().OptMenuBtn->isEnabled());
    EXPECT_FALSE(Resident().MenteMenuBtn->isEnabled());
    EXPECT_TRUE(Resident().AutoModeBtn->isEnabled());
    EXPECT_TRUE(Resident().ExitMenuBtn->isEnabled());
}

TEST_F(ShellFlowTest, NewCategoryAsksAgainUntilTheNameIsUsable) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    dialogs.AnswerInput(true, " \t");
    dialogs.AnswerInput(true, "MEMO");
    dialogs.AnswerInput(true, "a.b");
    dialogs.AnswerInput(true, QString::fromUtf8("new😀."));
    dialogs.AnswerInput(true, QString::fromUtf8("表 new"));
    form.NewBtnClick();

    const QString caption = QString::fromUtf8("分類の追加");
    const QString prompt = QString::fromUtf8("新しい分類名を入力してください");
    const std::vector<std::pair<TDialogKind, QString>> expected = {
        {TDialogKind::Input, prompt},
        {TDialogKind::Information, QString::fromUtf8("分類名を指定してください")},
        {TDialogKind::Input, prompt},
        {TDialogKind::Information, QString::fromUtf8("その分類名は既に使用されています")},
        {TDialogKind::Input, prompt},
        {TDialogKind::Information, QString::fromUtf8("\\/:*?\"<>|.の文字は分類名に使用出来ません")},
        {TDialogKind::Input, prompt},
        {TDialogKind::Information,
         QString::fromUtf8("分類名にShift_JISで表せない文字が含まれています")},
        {TDialogKind::Input, prompt},
    };
    ASSERT_EQ(dialogs.Calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dialogs.Calls[i].Kind, expected[i].first) << i;
        EXPECT_EQ(dialogs.Calls[i].Text, expected[i].second) << i;
    }
    // Each box opens holding what was typed before.
    EXPECT_EQ(dialogs.Calls[0].Value, "");
    EXPECT_EQ(dialogs.Calls[0].Caption, caption);
    EXPECT_EQ(dialogs.Calls[2].Value, " \t");
    EXPECT_EQ(dialogs.Calls[6].Value, "a.b");
    EXPECT_EQ(dialogs.Calls[8].Value, QString::fromUtf8("new😀."));

    EXPECT_TRUE(std::filesystem::exists(LogDir() / "表 new.Log"));
    EXPECT_EQ(form.FileCombo->currentText(), QString::fromUtf8("表 new"));
    EXPECT_EQ(form.MemoFilePath(), LogDir() / "表 new.Log");
    EXPECT_EQ(Resident().ViewMenuItems().size(), 2u);
    EXPECT_EQ(dialogs.UnansweredCalls, 0);
}

TEST_F(ShellFlowTest, NewCategoryCancelledOrFailingChangesNothing) {
    TMainForm& form = Form(); // no Logs/ directory at all
    dialogs.AnswerInput(false);
    form.NewBtnClick();
    dialogs.AnswerInput(true, "fresh");
    form.NewBtnClick();
    ASSERT_EQ(dialogs.Calls.size(), 3u);
    // The fixed text, and the system's reason on a second line.
    EXPECT_EQ(dialogs.Calls[2].Text,
              QString::fromStdString(WithSystemReason("新規の分類作成に失敗しました", ENOENT)));
    EXPECT_EQ(form.FileCombo->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(LogDir()));
}

TEST_F(ShellFlowTest, ContinuousModeStoresABAAndARepeatOnce) {
    MakeCategories({"first", "second"});
    TMainForm& form = Form();
    form.SubjectCombo->setEditText("typed");
    StartContinuousMode(dialogs, Resident(), 1, "auto");
    ASSERT_TRUE(Resident().ContinuousMode());
    EXPECT_EQ(Picture(Resident()), 3);
    EXPECT_EQ(form.FileCombo->currentIndex(), 1);
    EXPECT_EQ(form.SubjectCombo->currentText(), "auto");

    for (const char* text : {"A", "B", "A", "A", "A"})
        Copy(text, "Src");
    EXPECT_EQ(Bodies(ReadFile(LogDir() / "second.Log")),
              (std::vector<std::string>{"A\r\n\r\n", "B\r\n\r\n", "A\r\n\r\n"}));
    EXPECT_EQ(ReadFile(LogDir() / "first.Log"), "");
    const std::string bytes = ReadFile(LogDir() / "second.Log");
    EXPECT_NE(bytes.find("\tauto\tSrc\t\r\nA\r\n"), std::string::npos);
    EXPECT_EQ(Picture(Resident()), 3); // the repeat updated the picture and stored nothing
    Copy("C");
    EXPECT_EQ(Picture(Resident()), 4); // the last animation frame stays until the next update
    EXPECT_FALSE(form.isVisible());

    Resident().AutoModeBtnClick();
    EXPECT_FALSE(Resident().ContinuousMode());
    EXPECT_EQ(Picture(Resident()), 1);
    Copy("D");
    EXPECT_EQ(Bodies(ReadFile(LogDir() / "second.Log")).size(), 4u);
}

TEST_F(ShellFlowTest, ContinuousModeComparesTheFirstTextWithTheEditor) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy("shown");
    form.ShowRegistrationWindow();
    form.CancelBtnClick();
    StartContinuousMode(dialogs, Resident(), 0, "s");
    Copy("shown");                       // what the editor held: not stored
    Copy("Page", "x Hidden - Netscape"); // a hidden browser window: not seen
    clipboard.ClipboardHasText = false;  // a picture: not stored, LastAutoText kept
    clipboard.EmitChanged();
    Copy("shown");
    EXPECT_EQ(ReadFile(LogDir() / "memo.Log"), "");
    Copy("new");
    EXPECT_EQ(Bodies(ReadFile(LogDir() / "memo.Log")), std::vector<std::string>{"new\r\n\r\n"});
}

TEST_F(ShellFlowTest, ContinuousModeWithoutCategoryReportsEveryAttempt) {
    Resident(); // the program starts
    StartContinuousMode(dialogs, Resident(), -1, "s");
    ASSERT_TRUE(Resident().ContinuousMode());
    Copy("one");
    Copy("two");
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_EQ(
        dialogs.Calls[1].Text,
        QString::fromUtf8("分類が作成されていません。[新たな分類を作成]で分類を作成してください"));
    EXPECT_TRUE(Resident().ContinuousMode());
}

TEST_F(ShellFlowTest, ContinuousModeWithTheFileGoneReportsEveryAttemptAndCreatesNothing) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    StartContinuousMode(dialogs, Resident(), 0, "s");
    std::filesystem::remove(LogDir() / "memo.Log");
    Copy("one");
    Copy("two");
    const QString expected =
        QString::fromStdString((LogDir() / "memo.Log").string() + "のI/Oエラー");
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    for (const TDialogCall& call : dialogs.Calls)
        EXPECT_EQ(call.Text, expected);
    EXPECT_TRUE(Resident().ContinuousMode());
    EXPECT_TRUE(form.SubjectHistory().empty());
    EXPECT_FALSE(std::filesystem::exists(LogDir() / "memo.Log"));
    // The file back: the next new text is stored, the failed ones are not replayed.
    WriteFile(LogDir() / "memo.Log", {});
    Copy("three");
    EXPECT_EQ(Bodies(ReadFile(LogDir() / "memo.Log")), std::vector<std::string>{"three\r\n\r\n"});
}

// A failed store leaves nothing behind that would make the same text a repeat: copying it
// again, once the file can be written, stores it.
TEST_F(ShellFlowTest, ContinuousModeRetriesATextWhoseStoreFailed) {
    struct Case {
        const char* what;
        std::function<std::function<void()>(const std::filesystem::path&)> breakFile; // -> mend
    };
    const Case cases[] = {
        {"a file locked by another program",
         [](const std::filesystem::path& file) -> std::function<void()> {
             const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
             EXPECT_EQ(::flock(fd, LOCK_EX), 0);
             return [fd] { ::close(fd); };
         }},
        {"a deleted file",
         [](const std::filesystem::path& file) -> std::function<void()> {
             std::filesystem::remove(file);
             return [file] { WriteFile(file, {}); };
         }},
    };
    for (const auto& c : cases) {
        resident.reset();
        dialogs.Calls.clear();
        MakeCategories({"memo"});
        const std::filesystem::path file = LogDir() / "memo.Log";
        WriteFile(file, {});
        StartContinuousMode(dialogs, Resident(), 0, "s");
        const std::function<void()> mend = c.breakFile(file);
        Copy("retry me");
        ASSERT_EQ(dialogs.Calls.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.Calls[0].Text, QString::fromStdString(file.string() + "のI/Oエラー"))
            << c.what;
        mend();
        Copy("retry me");
        EXPECT_EQ(Bodies(ReadFile(file)), std::vector<std::string>{"retry me\r\n\r\n"}) << c.what;
        Copy("retry me"); // stored now: a repeat again
        EXPECT_EQ(Bodies(ReadFile(file)).size(), 1u) << c.what;
        EXPECT_EQ(dialogs.Calls.size(), 1u) << c.what;
    }
}

// The catalogue changes while the continuous memo dialog is open (here a category created
// from the hot key's window, listed before the pick): the dialog refills its list when it is
// active again and keeps its pick by the file, so the memos go to the picked category.
TEST_F(ShellFlowTest, ContinuousDialogKeepsItsPickWhenACategoryIsInsertedBeforeIt) {
    MakeCategories({"b", "c"});
    TMainForm& form = Form();
    ASSERT_EQ(form.FileCombo->currentText(), "b");
    QStringList rowsAfterChange;
    QString pickAfterChange;
    dialogs.AnswerDialog<TAutoModeForm>([&](TAutoModeForm& dialog) {
        dialog.FileCombo->setCurrentIndex(1); // c
        dialog.SubjectEdit->setText("auto");
        Copy("clip");
        Resident().HookHotKey1->FireHotKey(1);
        dialogs.AnswerInput(true, "a");
        form.NewBtnClick(); // a.Log, now the registration window's category
        form.CancelBtnClick();
        dialog.activateWindow();
        QApplication::processEvents();
        for (int i = 0; i < dialog.FileCombo->count(); ++i)
            rowsAfterChange << dialog.FileCombo->itemText(i);
        pickAfterChange = dialog.FileCombo->currentText();
        dialog.OKBtn->click();
    });
    Resident().AutoModeBtnClick();
    EXPECT_EQ(rowsAfterChange, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(pickAfterChange, "c");
    ASSERT_TRUE(Resident().ContinuousMode());
    EXPECT_EQ(form.FileCombo->currentText(), "c");
    EXPECT_EQ(form.MemoFilePath(), LogDir() / "c.Log");
    Copy("memo");
    EXPECT_EQ(Bodies(ReadFile(LogDir() / "c.Log")), std::vector<std::string>{"memo\r\n\r\n"});
    EXPECT_EQ(ReadFile(LogDir() / "b.Log"), "");
    EXPECT_EQ(ReadFile(LogDir() / "a.Log"), "");
}

TEST_F(ShellFlowTest, CancelledContinuousDialogChangesNothing) {
    MakeCategories({"memo"});
    Resident(); // the program starts
    dialogs.AnswerDialog<TAutoModeForm>([](TAutoModeForm& dialog) { dialog.CancelBtn->click(); });
    Resident().AutoModeBtnClick();
    EXPECT_FALSE(Resident().ContinuousMode());
    Copy("x");
    EXPECT_EQ(ReadFile(LogDir() / "memo.Log"), "");
}

} // namespace
} // namespace snipcase::test
