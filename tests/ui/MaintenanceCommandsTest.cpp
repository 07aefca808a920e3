#include "ui/resident/MaintenanceCommands.h"

#include "core/io/SystemReason.h"
#include "core/settings/MyIniFile.h"
#include "core/text/Cp932.h"
#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "ui/settings/TSetOptionsForm.h"
#include "ui/store/TFileSelectForm.h"
#include "ui/widgets/CategoryCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using namespace snipcase;
using snipcase::testing::ReadFile;
using snipcase::testing::WriteFile;

namespace {

QString U(std::string_view cp932) {
    return QString::fromStdString(Cp932ToUtf8(cp932));
}

// The resident program as these commands see it, with a real data directory, settings file
// and category box, recording what the commands ask of it.
class FakeHost final : public IMaintenanceHost {
public:
    explicit FakeHost(const std::filesystem::path& dir)
        : logDir(dir / "Logs"), settings(dir / "snipcase.ini") {
        std::filesystem::create_directories(logDir);
    }

    QWidget* HostWindow() override { return &window; }
    IDialogs& Dialogs() override { return dialogs; }
    IClipboardSource& Clipboard() override { return clipboard; }
    TMyIniFile& Settings() override { return settings; }
    void SetTrayEnabled(bool enabled) override { trayCalls.push_back(enabled); }
    const CategoryList& Categories() const override { return categories; }
    void RescanCategories() override {
        categories = snipcase::RescanCategories(logDir);
        ++rescans;
    }
    void RebuildViewMenu() override { ++viewMenuRebuilds; }
    std::filesystem::path SelectedCategoryFile() const override {
        const int row = combo.currentIndex();
        if (row < 0 || static_cast<std::size_t>(row) >= categories.size())
            return {};
        return categories[static_cast<std::size_t>(row)].File;
    }
    // As the registration window's box: refilled, then its change handler once.
    void ShowCatalogue(std::optional<std::size_t> row) override {
        {
            const QSignalBlocker block(combo);
            FillCategoryCombo(combo, categories);
            combo.setCurrentIndex(row ? static_cast<int>(*row) : -1);
        }
        comboChanges.push_back(combo.currentText());
    }
    void ApplyHotKeyChange(HotKeyChange change, HotKeyCombination combination) override {
        hotKeyCalls.push_back({change, combination});
    }
    std::optional<QString> DesktopHotKeyTrigger() const override { return desktopTrigger; }
    std::optional<QString> desktopTrigger;

    // Start-up: the catalogue and the box filled from the directory, one name selected.
    void Start(std::initializer_list<const char*> files, const char* selected) {
        for (const char* file : files)
            WriteFile(logDir / file, "");
        categories = snipcase::RescanCategories(logDir);
        for (const Category& category : categories)
            combo.addItem(U(category.Name));
        combo.setCurrentIndex(combo.findText(U(selected)));
    }
    QStringList ComboItems() const {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }

    std::filesystem::path logDir;
    TMyIniFile settings;
    TScriptedDialogs dialogs;
    TFakeClipboardSource clipboard;
    QWidget window;
    QComboBox combo{&window};
    CategoryList categories;
    std::vector<bool> trayCalls;
    int rescans = 0;
    int viewMenuRebuilds = 0;
    QStringList comboChanges;
    std::vector<std::pair<HotKeyChange, HotKeyCombination>> hotKeyCalls;
};

class MaintenanceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Drop(); }

    // A new data folder, host and commands with nothing picked or seen yet: each case of a
    // table starts from one of its own.
    void Fresh() {
        Drop();
        pickName.clear();
        pickRow = -1;
        chooserMessage.clear();
        chooserRows.clear();
        trayEnabledWhileOpen.clear();
        temp.emplace();
        dir = temp->Path();
        host.emplace(dir);
        commands.emplace(*host);
    }
    // Queues the chooser's answer for the next command: it picks pickName (nothing when empty)
    // as a user would, noting what it showed.
    void AnswerChooser() {
        host->dialogs.AnswerDialog<TFileSelectForm>([this](TFileSelectForm& chooser) {
            chooserMessage = chooser.MessageLabel->text();
            trayEnabledWhileOpen = host->trayCalls;
            for (int i = 0; i < chooser.FileListBox->count(); ++i)
                chooserRows << chooser.FileListBox->item(i)->text();
            if (pickRow >= 0) {
                chooser.FileListBox->setCurrentRow(pickRow);
                chooser.OKBtn->click();
                return;
            }
            if (pickName.isEmpty()) {
                chooser.close();
                return;
            }
            const auto found = chooser.FileListBox->findItems(pickName, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            chooser.FileListBox->setCurrentItem(found.front());
            chooser.OKBtn->click();
        });
    }
    void Drop() {
        commands.reset();
        host.reset();
        temp.reset();
    }

    std::vector<std::string> FilesOnDisk() const {
        return snipcase::testing::FileNames(host->logDir);
    }

    std::optional<snipcase::testing::TempDir> temp;
    std::filesystem::path dir;
    std::optional<FakeHost> host;
    std::optional<TMaintenanceCommands> commands;
    QString pickName;
    int pickRow = -1; // picks by row instead, where two rows show one name
    QString chooserMessage;
    QStringList chooserRows;
    std::vector<bool> trayEnabledWhileOpen;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(MaintenanceCommandsTest, DeleteRefreshesTheCatalogueAndTheCategoryBox) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> files;
        const char* selected;
        QString deleted;
        Strings filesAfter;
        QStringList itemsAfter;
        QString selectedAfter;
    };
    const Case cases[] = {
        {"another category",
         {"a.Log", "memo.log", "z.LOG"},
         "memo",
         "a",
         {"memo.log", "z.LOG"},
         {"memo", "z"},
         "memo"},
        {"the selected category",
         {"a.Log", "memo.log", "z.LOG"},
         "memo",
         "memo",
         {"a.Log", "z.LOG"},
         {"a", "z"},
         "a"},
        {"the last category", {"memo.log"}, "memo", "memo", {}, {}, ""},
    };
    for (const auto& c : cases) {
        Fresh();
        host->Start(c.files, c.selected);
        pickName = c.deleted;
        host->dialogs.Answer(true);
        AnswerChooser();
        commands->DeleteMenuBtnClick();

        EXPECT_EQ(chooserMessage, QStringLiteral("削除する分類を選択します")) << c.what;
        EXPECT_EQ(trayEnabledWhileOpen, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(host->trayCalls, (std::vector<bool>{false, true})) << c.what;
        ASSERT_EQ(host->dialogs.Calls.size(), 1u) << c.what;
        EXPECT_EQ(host->dialogs.Calls[0].Kind, TDialogKind::WarningOkCancel);
        EXPECT_EQ(host->dialogs.Calls[0].Text,
                  QStringLiteral("分類名: ") + c.deleted +
                      QStringLiteral(" を削除します。よろしいですか？"));
        EXPECT_EQ(FilesOnDisk(), c.filesAfter) << c.what;
        EXPECT_EQ(host->viewMenuRebuilds, 1) << c.what;
        EXPECT_EQ(host->ComboItems(), c.itemsAfter) << c.what;
        EXPECT_EQ(host->combo.currentText(), c.selectedAfter) << c.what;
        // The change handler runs once, for the final selection (also with nothing left).
        EXPECT_EQ(host->comboChanges, QStringList{c.selectedAfter}) << c.what;
    }
}

TEST_F(MaintenanceCommandsTest, DeleteEndsQuietlyWithoutAPickOrAConfirmation) {
    host->Start({"a.log", "b.log"}, "b");
    pickName.clear(); // the chooser closed by its close box
    AnswerChooser();
    commands->DeleteMenuBtnClick();
    EXPECT_EQ(chooserRows, (QStringList{"a", "b"}));
    EXPECT_TRUE(host->dialogs.Calls.empty());

    pickName = "a";
    host->dialogs.Answer(false); // Cancel in the warning box
    AnswerChooser();
    commands->DeleteMenuBtnClick();
    EXPECT_EQ(host->dialogs.Calls.size(), 1u);

    EXPECT_EQ(FilesOnDisk(), (Strings{"a.log", "b.log"}));
    EXPECT_EQ(host->rescans, 0);
    EXPECT_EQ(host->viewMenuRebuilds, 0);
    EXPECT_TRUE(host->comboChanges.isEmpty());
    EXPECT_EQ(host->trayCalls, (std::vector<bool>{false, true, false, true}));
}

TEST_F(MaintenanceCommandsTest, DeleteOfAVanishedFileReportsTheFailureAndChangesNothing) {
    host->Start({"a.log", "b.log"}, "b");
    std::filesystem::remove(host->logDir / "a.log"); // gone behind the program's back
    pickName = "a";
    host->dialogs.Answer(true);
    AnswerChooser();
    commands->DeleteMenuBtnClick();
    ASSERT_EQ(host->dialogs.Calls.size(), 2u);
    EXPECT_EQ(host->dialogs.Calls[1].Text,
              QString::fromStdString(WithSystemReason("分類の削除に失敗しました", ENOENT)));
    EXPECT_EQ(host->rescans, 0);
    EXPECT_EQ(host->ComboItems(), (QStringList{"a", "b"}));
}

TEST_F(MaintenanceCommandsTest, RenameKeepsARenamedSelectionUnderItsNewName) {
    struct Case {
        const char* what;
        const char* selected;
        QString renamed;
        QString newName;
        Strings filesAfter;
        QStringList itemsAfter;
        QString selectedAfter;
    };
    const Case cases[] = {
        {"the selected category",
         "memo",
         "memo",
         "note",
         {"a.Log", "note.log", "z.LOG"},
         {"a", "note", "z"},
         "note"},
        {"another category",
         "memo",
         "z",
         "b",
         {"a.Log", "b.log", "memo.log"},
         {"a", "b", "memo"},
         "memo"},
        {"a name with a backslash trail byte",
         "a",
         "a",
         "表",
         {"memo.log", "z.LOG", "表.log"},
         {"memo", "z", "表"},
         "表"},
    };
    for (const auto& c : cases) {
        Fresh();
        host->Start({"a.Log", "memo.log", "z.LOG"}, c.selected);
        pickName = c.renamed;
        host->dialogs.AnswerInput(true, c.newName);
        AnswerChooser();
        commands->RenameMenuBtnClick();

        EXPECT_EQ(chooserMessage, QStringLiteral("名称変更する分類を選択します")) << c.what;
        ASSERT_EQ(host->dialogs.Calls.size(), 1u) << c.what;
        EXPECT_EQ(host->dialogs.Calls[0].Kind, TDialogKind::Input);
        EXPECT_EQ(host->dialogs.Calls[0].Caption, QStringLiteral("分類名の変更"));
        EXPECT_EQ(host->dialogs.Calls[0].Text, QStringLiteral("新しい分類名を入力してください"));
        EXPECT_EQ(host->dialogs.Calls[0].Value, c.renamed) << "the box holds the old name";
        EXPECT_EQ(FilesOnDisk(), c.filesAfter) << c.what;
        EXPECT_EQ(host->ComboItems(), c.itemsAfter) << c.what;
        EXPECT_EQ(host->combo.currentText(), c.selectedAfter) << c.what;
        EXPECT_EQ(host->comboChanges, QStringList{c.selectedAfter}) << c.what;
        EXPECT_EQ(host->viewMenuRebuilds, 1) << c.what;
    }
}

TEST_F(MaintenanceCommandsTest, RenameRefusalsEndTheCommand) {
    struct Case {
        const char* what;
        QString newName;
        QString message;
    };
    const QString forbidden = QStringLiteral("\\/:*?\"<>|.の文字は分類名に使用出来ません");
    const Case cases[] = {
        {"blank", " \t ", QStringLiteral("分類名が指定されなかったので処理を中止しました")},
        {"the same name", "memo",
         QStringLiteral("その分類名は既に使用されているため処理を中止しました")},
        {"only the letter case differs", "MEMO",
         QStringLiteral("その分類名は既に使用されているため処理を中止しました")},
        {"another category's name", "A",
         QStringLiteral("その分類名は既に使用されているため処理を中止しました")},
        {"a forbidden character", "me/mo", forbidden},
        {"a full stop", "memo.old", forbidden},
        {"a character outside CP932", "memo😀",
         QStringLiteral("分類名にShift_JISで表せない文字が含まれています")},
        {"only characters outside CP932", "😀.",
         QStringLiteral("分類名にShift_JISで表せない文字が含まれています")},
    };
    for (const auto& c : cases) {
        Fresh();
        host->Start({"a.Log", "memo.log"}, "memo");
        pickName = "memo";
        host->dialogs.AnswerInput(true, c.newName);
        AnswerChooser();
        commands->RenameMenuBtnClick();
        ASSERT_EQ(host->dialogs.Calls.size(), 2u) << c.what << ": no second input box";
        EXPECT_EQ(host->dialogs.Calls[1].Text, c.message) << c.what;
        EXPECT_EQ(FilesOnDisk(), (Strings{"a.Log", "memo.log"})) << c.what;
        EXPECT_EQ(host->rescans, 0) << c.what;
        EXPECT_TRUE(host->comboChanges.isEmpty()) << c.what;
    }
}

TEST_F(MaintenanceCommandsTest, RenameOntoAFileTheCatalogueDoesNotKnowFails) {
    host->Start({"memo.log"}, "memo");
    WriteFile(host->logDir / "new.log", "other program's file");
    pickName = "memo";
    host->dialogs.AnswerInput(true, "new");
    AnswerChooser();
    commands->RenameMenuBtnClick();
    ASSERT_EQ(host->dialogs.Calls.size(), 2u);
    EXPECT_EQ(host->dialogs.Calls[1].Text,
              QString::fromStdString(WithSystemReason("分類の名称変更に失敗しました", EEXIST)));
    EXPECT_EQ(ReadFile(host->logDir / "new.log"), "other program's file");
    EXPECT_TRUE(std::filesystem::exists(host->logDir / "memo.log"));
    EXPECT_EQ(host->rescans, 0);
}

TEST_F(MaintenanceCommandsTest, RenameCancelledInTheInputBoxChangesNothing) {
    host->Start({"memo.log"}, "memo");
    pickName = "memo";
    host->dialogs.AnswerInput(false);
    AnswerChooser();
    commands->RenameMenuBtnClick();
    EXPECT_EQ(host->dialogs.Calls.size(), 1u);
    EXPECT_EQ(FilesOnDisk(), Strings{"memo.log"});
    EXPECT_EQ(host->rescans, 0);
}

TEST_F(MaintenanceCommandsTest, PackCompactsTheChosenFileAndReportsTheRate) {
    const std::string live1 = "!HEaDER 2024/01/02\t10:00:00\tkeep\tw\t\r\nline\r\n\r\n";
    const std::string dead = "~HEaDER 2024/01/03\t11:00:00\tgone\tw\t\r\nold text\r\n\r\n";
    const std::string live2 = "!HEaDER 2024/01/04\t12:00:00\tkeep2\tw\thttp://x/\r\nz\r\n\r\n";
    host->Start({"a.log"}, "a");
    WriteFile(host->logDir / "memo.Log", live1 + dead + live2);
    WriteFile(host->logDir / "memo.tmp", "stray work file of an earlier run");
    host->RescanCategories();
    pickName = "memo";
    AnswerChooser();
    commands->PackMenuBtnClick();

    EXPECT_EQ(chooserMessage, QStringLiteral("最適化する分類を選択します"));
    EXPECT_EQ(host->trayCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(ReadFile(host->logDir / "memo.Log"), live1 + live2);
    EXPECT_FALSE(std::filesystem::exists(host->logDir / "memo.tmp"));
    const std::size_t total = live1.size() + dead.size() + live2.size();
    const std::size_t rate = dead.size() * 100 / total;
    ASSERT_EQ(host->dialogs.Calls.size(), 1u);
    EXPECT_EQ(host->dialogs.Calls[0].Kind, TDialogKind::Information);
    EXPECT_EQ(host->dialogs.Calls[0].Text,
              QStringLiteral("最適化が完了しました(圧縮率%1%)").arg(rate));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass is gone";
}

TEST_F(MaintenanceCommandsTest, PackOfAnEmptyOrMissingFile) {
    host->Start({"empty.log", "gone.log"}, "empty");
    pickName = "empty";
    AnswerChooser();
    commands->PackMenuBtnClick();
    std::filesystem::remove(host->logDir / "gone.log");
    pickName = "gone";
    AnswerChooser();
    commands->PackMenuBtnClick();
    ASSERT_EQ(host->dialogs.Calls.size(), 2u);
    EXPECT_EQ(host->dialogs.Calls[0].Text, QStringLiteral("最適化が完了しました"));
    EXPECT_EQ(host->dialogs.Calls[1].Kind, TDialogKind::Error);
    EXPECT_EQ(host->dialogs.Calls[1].Text,
              QString::fromStdString((host->logDir / "gone.log").string()) +
                  QStringLiteral("のI/Oエラー"));
    EXPECT_EQ(ReadFile(host->logDir / "empty.log"), "");
}

TEST_F(MaintenanceCommandsTest, OptionsBringTheHotKeyInLine) {
    struct Entry {
        bool enabled, ctrl, shift, alt;
        const char* key;
        bool confirm; // OK, else Cancel
    };
    struct Case {
        const char* what;
        Entry entry;
        std::vector<std::pair<HotKeyChange, HotKeyCombination>> calls;
    };
    // Each case starts from the defaults: off, Ctrl+Alt+C.
    const Case cases[] = {
        {"switched on", {true, true, false, true, "C", true}, {{HotKeyChange::Add, 0xC043}}},
        {"switched on with another key",
         {true, true, true, false, "7", true},
         {{HotKeyChange::Add, 0x6037}}},
        {"key changed while off", {false, true, false, true, "D", true}, {}},
        {"unchanged", {false, true, false, true, "C", true}, {}},
        {"cancelled", {true, true, false, true, "C", false}, {}},
    };
    for (const auto& c : cases) {
        Fresh();
        host->dialogs.AnswerDialog<TSetOptionsForm>([&](TSetOptionsForm& form) {
            trayEnabledWhileOpen = host->trayCalls;
            form.HotKeyEnabledCheck->setChecked(c.entry.enabled);
            form.HotKeyCtrlCheck->setChecked(c.entry.ctrl);
            form.HotKeyShiftCheck->setChecked(c.entry.shift);
            form.HotKeyAltCheck->setChecked(c.entry.alt);
            form.HotKeyCombo->setEditText(c.entry.key);
            (c.entry.confirm ? form.OKBtn : form.CancelBtn)->click();
        });
        commands->OptMenuBtnClick();
        EXPECT_EQ(trayEnabledWhileOpen, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(host->trayCalls, (std::vector<bool>{false, true})) << c.what;
        EXPECT_EQ(host->hotKeyCalls, c.calls) << c.what;
    }
}

TEST_F(MaintenanceCommandsTest, OptionsSayWhenTheDesktopDecidesTheKey) {
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QString()},
        {QString(), QStringLiteral("キーはデスクトップが割り当てます")},
        {QStringLiteral("Meta+F9"), QStringLiteral("デスクトップの割り当て: Meta+F9")},
        {std::nullopt, QString()}, // the desktop's portal went away again
    };
    for (const auto& [trigger, shown] : cases) {
        host->desktopTrigger = trigger;
        QString seen;
        host->dialogs.AnswerDialog<TSetOptionsForm>([&seen](TSetOptionsForm& form) {
            seen = form.DesktopKeyLabel->isVisible() ? form.DesktopKeyLabel->text() : QString();
            form.CancelBtn->click();
        });
        commands->OptMenuBtnClick();
        EXPECT_EQ(seen, shown) << trigger.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST_F(MaintenanceCommandsTest, OptionsReplaceOrRemoveARegisteredHotKey) {
    auto set = [&](bool enabled, bool ctrl, bool shift, bool alt, const char* key) {
        host->dialogs.AnswerDialog<TSetOptionsForm>([=](TSetOptionsForm& form) {
            form.HotKeyEnabledCheck->setChecked(enabled);
            form.HotKeyCtrlCheck->setChecked(ctrl);
            form.HotKeyShiftCheck->setChecked(shift);
            form.HotKeyAltCheck->setChecked(alt);
            form.HotKeyCombo->setEditText(key);
            form.OKBtn->click();
        });
        commands->OptMenuBtnClick();
    };
    set(true, true, false, true, "C");  // on
    set(true, true, false, true, "C");  // unchanged
    set(true, true, false, true, "K");  // key only
    set(true, false, true, true, "K");  // modifiers only
    set(false, false, true, true, "K"); // off
    set(false, false, true, true, "K"); // still off
    set(true, false, true, true, "K");  // on again with the stored combination
    const std::vector<std::pair<HotKeyChange, HotKeyCombination>> expected = {
        {HotKeyChange::Add, 0xC043},     {HotKeyChange::Replace, 0xC04B},
        {HotKeyChange::Replace, 0xA04B}, {HotKeyChange::Remove, 0xA04B},
        {HotKeyChange::Add, 0xA04B},
    };
    EXPECT_EQ(host->hotKeyCalls, expected);
}

// Folders brought from Windows: Shift_JIS file names, and two files that show one name. The
// category box keeps its category by the file, not by the name it shows.
TEST_F(MaintenanceCommandsTest, TheCategoryBoxFollowsItsFileWhenTwoFilesShowOneName) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> files;
        int selectedRow;
        int pickedRow;
        QString newName; // a renaming; empty: a deletion
        QStringList chooserRows;
        Strings filesAfter;
        std::string selectedFileAfter;
    };
    const QString bad = QString::fromUtf8("a\uFFFD");
    const Case cases[] = {
        {"a Shift_JIS twin, another category deleted",
         {"\x95\x5C.log", "表.Log", "z.log"},
         2,
         0,
         "",
         {"z", "表", "表"},
         {"\x95\x5C.log", "表.Log"},
         "表.Log"},
        {"names neither UTF-8 nor CP932, another category deleted",
         {"a\xFF.log", "a\xFE.log", "b.log"},
         1,
         2,
         "",
         {bad, bad, "b"},
         {"a\xFE.log", "a\xFF.log"},
         "a\xFF.log"},
        {"the twin before the selected one renamed",
         {"a\xFF.log", "a\xFE.log"},
         1,
         0,
         "c",
         {bad, bad},
         {"a\xFF.log", "c.log"},
         "a\xFF.log"},
        {"the selected Shift_JIS file renamed: a UTF-8 name",
         {"\x95\x5C.log", "表.Log"},
         0,
         0,
         "新",
         {"表", "表"},
         {"新.log", "表.Log"},
         "新.log"},
    };
    for (const auto& c : cases) {
        Fresh();
        host->Start(c.files, "");
        host->combo.setCurrentIndex(c.selectedRow);
        pickRow = c.pickedRow;
        chooserRows.clear();
        if (c.newName.isEmpty()) {
            host->dialogs.Answer(true);
            AnswerChooser();
            commands->DeleteMenuBtnClick();
        } else {
            host->dialogs.AnswerInput(true, c.newName);
            AnswerChooser();
            commands->RenameMenuBtnClick();
        }

        EXPECT_EQ(chooserRows, c.chooserRows) << c.what;
        EXPECT_EQ(FilesOnDisk(), c.filesAfter) << c.what;
        const int row = host->combo.currentIndex();
        ASSERT_GE(row, 0) << c.what;
        ASSERT_LT(static_cast<std::size_t>(row), host->categories.size()) << c.what;
        EXPECT_EQ(host->categories[static_cast<std::size_t>(row)].File,
                  host->logDir / c.selectedFileAfter)
            << c.what;
        EXPECT_EQ(host->comboChanges.size(), 1) << c.what;
    }
}
