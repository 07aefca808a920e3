// The catalogue kept in step with the data folder while the program runs: files copied in,
// made by a script, deleted, or replaced by a sync tool (deleted, then another renamed into
// place). The watch's pause is shortened; the tests wait for what the user would see.

#include "MainFormFixture.h"

#include "core/store/RecordFormat.h"
#include "ui/editor/TEditor.h"
#include "ui/report/TReportForm.h"
#include "ui/resident/CatalogueWatch.h"
#include "ui/resident/TAutoModeForm.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace snipcase::test {
namespace {

using namespace std::chrono_literals;

constexpr int Patience = 10000; // ms: how long a test waits for what should come

class CatalogueWatchTest : public MainFormFixture {
protected:
    TMainForm& Started(std::chrono::milliseconds settle = 20ms) {
        TMainForm& form = Form();
        Resident().CatalogueWatch().SetSettleTime(settle);
        EXPECT_TRUE(Resident().CatalogueWatch().Watching());
        return form;
    }

    QStringList ViewEntries() {
        QStringList names;
        for (const QAction* item : Resident().ViewMenuItems())
            names << item->text();
        return names;
    }

    static QStringList ComboEntries(const QComboBox& combo) {
        QStringList names;
        for (int i = 0; i < combo.count(); ++i)
            names << combo.itemText(i);
        return names;
    }

    // Waits until the watch has nothing left to do.
    void Settle() {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !Resident().CatalogueWatch().Pending(); }, Patience));
    }

    void Select(TMainForm& form, const QString& name) {
        form.FileCombo->setCurrentIndex(form.FileCombo->findText(name));
        form.FileComboChange();
    }

    // Deletes the file and, once the watch has seen it missing, renames a new copy into place
    // as a sync tool does.
    void ReplaceLikeASyncTool(const std::filesystem::path& file, const std::string& bytes) {
        WriteFile(file.string() + ".sync-tmp", bytes);
        std::filesystem::remove(file);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Resident().CatalogueWatch().LookingAgain(); }, Patience));
        std::filesystem::rename(file.string() + ".sync-tmp", file);
    }
};

TEST_F(CatalogueWatchTest, FilesAddedAndDeletedOutsideShowInTheMenuAndTheBox) {
    MakeCategories({"b"});
    TMainForm& form = Started();
    ASSERT_EQ(ViewEntries(), QStringList{"b"});
    WriteFile(LogDir() / "a.Log", {});     // copied in
    WriteFile(LogDir() / "c.log", {});     // made by snipcase-cli new, or brought by a sync tool
    WriteFile(LogDir() / "notes.txt", {}); // no category
    ASSERT_TRUE(QTest::qWaitFor([&] { return ViewEntries().size() == 3; }, Patience));
    EXPECT_EQ(ViewEntries(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(ComboEntries(*form.FileCombo), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(form.FileCombo->currentText(), "b") << "the selection is kept by its file";
    EXPECT_EQ(form.MemoFilePath(), LogDir() / "b.Log");

    std::filesystem::remove(LogDir() / "c.log");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ViewEntries().size() == 2; }, Patience));
    EXPECT_EQ(ComboEntries(*form.FileCombo), (QStringList{"a", "b"}));
    EXPECT_EQ(form.FileCombo->currentText(), "b");
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(CatalogueWatchTest, ABurstOfChangesMakesOneRescan) {
    MakeCategories({"a"});
    Started(300ms);
    std::vector<std::string> appliedSizes;
    const auto apply = Resident().CatalogueWatch().Apply;
    Resident().CatalogueWatch().Apply = [&](CategoryList categories) {
        appliedSizes.push_back(std::to_string(categories.size()));
        apply(std::move(categories));
    };
    for (int i = 0; i < 30; ++i)
        WriteFile(LogDir() / ("n" + std::to_string(i) + ".Log"), {});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Resident().ViewMenuItems().size() == 31u; }, Patience));
    QTest::qWait(400); // a second rescan would come within one more pause
    Settle();
    EXPECT_EQ(appliedSizes, std::vector<std::string>{"31"});
}

TEST_F(CatalogueWatchTest, AFileReplacedByASyncToolKeepsTheSelection) {
    MakeCategories({"a", "memo", "z"});
    TMainForm& form = Started(100ms);
    Select(form, "memo");
    const std::vector<QAction*> itemsBefore = Resident().ViewMenuItems();
    ReplaceLikeASyncTool(LogDir() / "memo.Log", "new copy");
    Settle();
    EXPECT_EQ(form.FileCombo->currentText(), "memo");
    EXPECT_EQ(form.MemoFilePath(), LogDir() / "memo.Log");
    EXPECT_EQ(Resident().ViewMenuItems(), itemsBefore) << "nothing changed: nothing rebuilt";
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(CatalogueWatchTest, ASelectedFileReallyDeletedFallsBackAsADeletionDoes) {
    MakeCategories({"a", "memo", "z"});
    TMainForm& form = Started();
    Select(form, "memo");
    std::filesystem::remove(LogDir() / "memo.Log");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FileCombo->count() == 2; }, Patience));
    EXPECT_EQ(form.FileCombo->currentText(), "a");
    EXPECT_EQ(form.MemoFilePath(), LogDir() / "a.Log");
    EXPECT_EQ(ViewEntries(), (QStringList{"a", "z"}));
    // The last one gone too: nothing to select.
    std::filesystem::remove(LogDir() / "a.Log");
    std::filesystem::remove(LogDir() / "z.Log");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FileCombo->count() == 0; }, Patience));
    EXPECT_EQ(form.FileCombo->currentIndex(), -1);
    EXPECT_TRUE(Resident().ViewMenuItems().empty());
}

// Continuous memo mode never switches to another category: with its file gone, each store
// says that no category is chosen, and the file listed again is the target again.
TEST_F(CatalogueWatchTest, ContinuousModeKeepsItsFileAndWritesNowhereElse) {
    MakeCategories({"a", "memo"});
    TMainForm& form = Started();
    dialogs.AnswerDialog<TAutoModeForm>([](TAutoModeForm& dialog) {
        dialog.FileCombo->setCurrentIndex(1);
        dialog.OKBtn->click();
    });
    Resident().AutoModeBtnClick();
    ASSERT_TRUE(Resident().ContinuousMode());
    std::filesystem::remove(LogDir() / "memo.Log");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FileCombo->count() == 1; }, Patience));
    EXPECT_EQ(form.FileCombo->currentIndex(), -1);
    Copy("lost?");
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text, QString::fromUtf8("分類を選択してください"));
    EXPECT_EQ(ReadFile(LogDir() / "a.Log"), "");
    WriteFile(LogDir() / "memo.Log", {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.FileCombo->count() == 2; }, Patience));
    EXPECT_EQ(form.FileCombo->currentText(), "memo");
    Copy("kept");
    EXPECT_NE(ReadFile(LogDir() / "memo.Log").find("kept\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(LogDir() / "a.Log"), "");
}

// A modal dialog that holds rows of the catalogue (here the continuous memo dialog) keeps
// them: the rescan waits until it is closed.
TEST_F(CatalogueWatchTest, NoRescanWhileAModalDialogIsOpen) {
    MakeCategories({"b"});
    TMainForm& form = Started();
    QStringList whileOpen;
    dialogs.AnswerDialog<TAutoModeForm>([&](TAutoModeForm& dialog) {
        WriteFile(LogDir() / "a.Log", {});
        QTest::qWait(300);
        whileOpen = ViewEntries();
        dialog.CancelBtn->click();
    });
    Resident().AutoModeBtnClick();
    EXPECT_EQ(whileOpen, QStringList{"b"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ViewEntries().size() == 2; }, Patience));
    EXPECT_EQ(form.FileCombo->currentText(), "b");
}

class CatalogueWatchListTest : public CatalogueWatchTest {
protected:
    // The real memo list window, opened from the View entry of name; work runs once it has
    // loaded, then the list is closed whatever the checks found.
    void WithList(const QString& name, std::function<void()> work) {
        Resident().SetReportWindowFactory([this](IReportHost& host) -> std::unique_ptr<QWidget> {
            auto window = std::make_unique<TReportForm>(host);
            list = window.get();
            return window;
        });
        QTimer::singleShot(0, &scope, [this, work] {
            EXPECT_TRUE(
                QTest::qWaitFor([this] { return list && list->List().LastRow() > 0; }, Patience));
            work();
            if (list)
                list->close();
        });
        for (QAction* item : Resident().ViewMenuItems())
            if (item->text() == name)
                item->trigger();
    }

    std::string Memos(std::initializer_list<const char*> bodies) {
        std::string bytes;
        for (const char* body : bodies)
            bytes += BuildRecord("26/01/01", "10:00:00", "s", "w", "u", {body});
        return bytes;
    }

    QObject scope;
    QPointer<TReportForm> list;
};

TEST_F(CatalogueWatchListTest, ReplacedFileKeepsTheListOpenAndSaysNothing) {
    MakeCategories({"a"});
    WriteFile(LogDir() / "memo.Log", Memos({"one", "two"}));
    TMainForm& form = Started(100ms);
    Select(form, "a");
    bool stillShown = false;
    WithList("memo", [&] {
        ReplaceLikeASyncTool(LogDir() / "memo.Log", Memos({"one", "two", "three"}));
        Settle();
        stillShown = list && list->isVisible() && list->List().File() == LogDir() / "memo.Log";
        EXPECT_EQ(list->FileCombo->currentText(), "memo");
    });
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(form.FileCombo->currentText(), "a");
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(CatalogueWatchListTest, ItsOwnFileGoneIsSaidOnceAndTheListEmptiesWritingNothing) {
    MakeCategories({});
    WriteFile(LogDir() / "a.Log", Memos({"x"}));
    WriteFile(LogDir() / "memo.Log", Memos({"one", "two", "three"}));
    Started();
    WithList("memo", [&] {
        list->SetCurrentRow(1);
        std::filesystem::remove(LogDir() / "memo.Log");
        // Row moves before the watch has looked: no I/O error, an empty memo.
        list->SetCurrentRow(2);
        list->SetCurrentRow(3);
        EXPECT_TRUE(dialogs.Calls.empty());
        EXPECT_EQ(list->Editor1->TextCp932(), "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.Calls.empty(); }, Patience));
        Settle();
        QTest::qWait(100);
        list->SetCurrentRow(1);
        list->UpdateActions();
        EXPECT_TRUE(list->List().ListEmpty());
        EXPECT_TRUE(list->List().File().empty());
        EXPECT_EQ(list->FileCombo->currentIndex(), -1);
        EXPECT_EQ(list->FileCombo->count(), 1);
        EXPECT_FALSE(list->Action(ReportAction::Delete)->isEnabled());
        EXPECT_FALSE(list->Action(ReportAction::UpdateRecord)->isEnabled());
    });
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::Error);
    EXPECT_EQ(dialogs.Calls[0].Text, QString::fromUtf8("分類「memo」のファイルが見つかりません"));
    EXPECT_EQ(snipcase::testing::FileNames(LogDir()), std::vector<std::string>{"a.Log"});
    EXPECT_EQ(ReadFile(LogDir() / "a.Log"), Memos({"x"}));
}

} // namespace
} // namespace snipcase::test
