// The registration window: start-up, showing it, storing a memo, the messages of a failed
// store, the subject taken from the selection, and closing.

#include "GrepAnswers.h"
#include "MainFormFixture.h"

#include "core/store/RecordFormat.h"
#include "platform/Application.h"
#include "ui/editor/TEditor.h"
#include "ui/resident/TAutoModeForm.h"
#include "ui/search/TGrepDataForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <tuple>

namespace snipcase::test {
namespace {

using MainFormTest = MainFormFixture;

// The record bytes written by OK, with the date and time taken from the file itself after
// checking that they lie between the moments before and after the store.
void ExpectRecord(const std::string& appended, const MemoStamp& before, const MemoStamp& after,
                  const std::string& fieldsAndBody) {
    ASSERT_GE(appended.size(), 26u);
    const std::string date = appended.substr(8, 8);
    const std::string time = appended.substr(17, 8);
    EXPECT_TRUE((date == before.Date && time == before.Time) ||
                (date == after.Date && time == after.Time))
        << date << " " << time;
    EXPECT_EQ(appended, "!HEaDER " + date + "\t" + time + "\t" + fieldsAndBody);
}

TEST_F(MainFormTest, StartSelectsLastNameAndComputesTheMemoFile) {
    MakeCategories({"alpha", "beta", "gamma"});
    WriteSettings("[Files]\r\nLastName=beta\r\n");
    TMainForm& form = Form();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Snipcase - メモの登録"));
    EXPECT_EQ(form.size(), QSize(483, 323));
    ASSERT_EQ(form.FileCombo->count(), 3);
    EXPECT_EQ(form.FileCombo->currentText(), "beta");
    EXPECT_EQ(form.MemoFilePath(), LogDir() / "beta.Log");
    EXPECT_EQ(Resident().ViewMenuItems().size(), 3u);
}

TEST_F(MainFormTest, SearchDialogIsCreatedAtStartBeforeTheContinuousMemoDialogAndKept) {
    MakeCategories({"alpha"});
    TMainForm& form = Form();
    TGrepDataForm& grep = Resident().GrepDataForm();
    EXPECT_EQ(&Resident().GrepDataForm(), &grep);
    EXPECT_EQ(grep.parent(), &form);
    const QObjectList& children = form.children();
    const qsizetype grepAt = children.indexOf(&grep);
    const qsizetype autoAt = children.indexOf(Resident().AutoModeForm);
    ASSERT_GE(grepAt, 0);
    EXPECT_LT(grepAt, autoAt);
    // Its history lasts from one showing to the next.
    dialogs.AnswerDialog(GrepOk(QStringLiteral("kept"), 3));
    ASSERT_TRUE(grep.Execute(dialogs, nullptr, QStringLiteral("[検索]"), {0, 0}));
    EXPECT_EQ(Resident().GrepDataForm().History(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(Resident().GrepDataForm().Precision(), 3);
}

TEST_F(MainFormTest, MissingLastNameSelectsTheFirstAndNoCategoriesLeaveItEmpty) {
    MakeCategories({"alpha", "beta"});
    WriteSettings("[Files]\r\nLastName=gone\r\n");
    EXPECT_EQ(Form().FileCombo->currentText(), "alpha");
    resident.reset();
    std::filesystem::remove_all(LogDir());
    EXPECT_EQ(Form().FileCombo->count(), 0);
    EXPECT_TRUE(Form().MemoFilePath().empty());
    EXPECT_TRUE(Resident().ViewMenuItems().empty());
}

TEST_F(MainFormTest, OkAppendsTheExactRecordAndHides) {
    MakeCategories({"memo"});
    const std::string existing = "!HEaDER 01/02/03\t04:05:06\told\t\t\r\nold body\r\n\r\n";
    WriteFile(LogDir() / "memo.Log", existing);
    TMainForm& form = Form();
    Copy("first\n\x95\x5C line\n", "Page - Netscape", "http://example.com/a");
    form.ShowRegistrationWindow();
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(Resident().TrayEnabled());
    EXPECT_EQ(form.WindowEdit->text(), "Page - Netscape");
    EXPECT_EQ(form.URLEdit->text(), "http://example.com/a");
    form.SubjectCombo->setEditText(" subject ");

    const MemoStamp before = StampFor(std::time(nullptr));
    form.OKBtnClick();
    const MemoStamp after = StampFor(std::time(nullptr));

    const std::string bytes = ReadFile(LogDir() / "memo.Log");
    ASSERT_EQ(bytes.substr(0, existing.size()), existing);
    ExpectRecord(bytes.substr(existing.size()), before, after,
                 " subject \tPage - Netscape\thttp://example.com/a\r\n"
                 "first\r\n\x95\x5C line\r\n\r\n");
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Resident().TrayEnabled());
    EXPECT_EQ(form.SubjectHistory(), std::vector<std::string>{"subject"});
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(MainFormTest, EmptyEditorStoresHeaderAndEmptyLineOnly) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy("x");
    form.ShowRegistrationWindow();
    form.Editor1->ClearLines();
    const MemoStamp before = StampFor(std::time(nullptr));
    form.OKBtnClick();
    const MemoStamp after = StampFor(std::time(nullptr));
    ExpectRecord(ReadFile(LogDir() / "memo.Log"), before, after, "\tEditor\t\r\n\r\n");
}

TEST_F(MainFormTest, NulAndControlBytesInTheClipboardTextAreStoredUnchanged) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    const std::string body("a\0b\x01\x7F\r\n\0\r\n", 10);
    Copy(body);
    form.ShowRegistrationWindow();
    const MemoStamp before = StampFor(std::time(nullptr));
    form.OKBtnClick();
    const MemoStamp after = StampFor(std::time(nullptr));
    ExpectRecord(ReadFile(LogDir() / "memo.Log"), before, after, "\tEditor\t\r\n" + body + "\r\n");
}

// A text of megabytes on one line (a minified file) and binary junk: OK stores exactly the
// clipboard text's CP932 form; the rows the editor breaks the line into never reach the file.
TEST_F(MainFormTest, HugeOneLineAndJunkTextsAreStoredExactly) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    std::string oneLine;
    while (oneLine.size() < 4u << 20)
        oneLine += "var x=\"\x95\x5C\x83\x5C\xB1\";";
    // NULs, bytes that are no UTF-8, a surrogate, a sequence cut short; CR CR LF is two breaks.
    std::string junkUtf8("\0\xFF\xFEz\xC3(\r\r\n\xE8\xA1\xA8\xED\xA0\x80\x01", 17);
    for (int c = 0x80; c < 0x100; ++c)
        junkUtf8 += static_cast<char>(c);
    junkUtf8 += "\xE3\x81";
    const std::string junk = Utf8ToCp932(junkUtf8);
    const std::size_t cr = junk.find('\r');
    ASSERT_EQ(junk.substr(cr, 3), "\r\r\n");
    const std::string junkStored = junk.substr(0, cr) + "\r\n\r\n" + junk.substr(cr + 3) + "\r\n";
    for (const auto& [text, stored, lines] :
         {std::tuple{oneLine, oneLine + "\r\n", 1}, std::tuple{junk, junkStored, 3}}) {
        WriteFile(LogDir() / "memo.Log", {});
        Copy(text);
        form.ShowRegistrationWindow();
        EXPECT_EQ(form.Editor1->LineCount(), lines);
        if (text == oneLine) { // shown as rows
            EXPECT_GT(form.Editor1->document()->blockCount(), 1000);
        }
        form.OKBtnClick();
        const std::string bytes = ReadFile(LogDir() / "memo.Log");
        EXPECT_EQ(bytes.substr(bytes.find("\r\n") + 2), stored + "\r\n");
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(MainFormTest, NoTextOnTheClipboardShowsNothing) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    clipboard.ClipboardHasText = false;
    clipboard.EmitChanged();
    form.ShowRegistrationWindow();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Resident().TrayEnabled());
}

// The key pressed while a copy is still being read (a Wayland clipboard comes through a pipe):
// the window waits for the copy and opens with its text, title and address, once however often
// the key was pressed; when the read ends without text it stays hidden, as for an empty
// clipboard.
TEST_F(MainFormTest, KeyWhileTheClipboardSettlesOpensWithTheNewCopy) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy("old text", "Old Window");
    for (const bool textArrives : {true, false}) {
        SCOPED_TRACE(textArrives ? "text arrives" : "no text arrives");
        clipboard.ClipboardSettling = true;
        form.ShowRegistrationWindow();
        form.ShowRegistrationWindow();
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
        if (textArrives) {
            Copy("new text", "New Window", "http://example.com/new");
        } else {
            clipboard.ClipboardHasText = false;
            clipboard.ClipboardSettling = false;
            clipboard.EmitChanged();
        }
        EXPECT_FALSE(form.isVisible()); // not before the resident has taken the change
        QCoreApplication::processEvents();
        ASSERT_EQ(form.isVisible(), textArrives);
        if (!textArrives)
            break;
        EXPECT_EQ(form.Editor1->TextCp932(), "new text\r\n");
        EXPECT_EQ(form.WindowEdit->text(), "New Window");
        EXPECT_EQ(form.URLEdit->text(), "http://example.com/new");
        form.SubjectCombo->setEditText("s");
        form.OKBtnClick();
        EXPECT_FALSE(form.isVisible());
        // The second key press opened no second round.
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    }
    const std::string bytes = ReadFile(LogDir() / "memo.Log");
    ASSERT_GE(bytes.size(), 26u) << bytes; // one header, then the fields and body only
    EXPECT_EQ(bytes.substr(26), "s\tNew Window\thttp://example.com/new\r\nnew text\r\n\r\n");
}

struct MissingCase {
    const char* name;
    std::vector<std::string> categories;
    std::string message;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class MissingCategoryTest : public MainFormFixture,
                            public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingCategoryTest, OkRefusesAndKeepsTheWindow) {
    MakeCategories(GetParam().categories);
    TMainForm& form = Form();
    Copy("text");
    form.ShowRegistrationWindow();
    form.FileCombo->setCurrentIndex(-1);
    form.SubjectCombo->setEditText("s");
    form.OKBtnClick();
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text.toStdString(), GetParam().message);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.SubjectHistory().empty());
    for (const std::string& name : GetParam().categories)
        EXPECT_EQ(ReadFile(LogDir() / (name + ".Log")), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, MissingCategoryTest,
    ::testing::Values(MissingCase{"NoneChosen", {"a", "b"}, "分類を選択してください"},
                      MissingCase{
                          "NoneExist",
                          {},
                          "分類が作成されていません。[新たな分類を作成]で分類を作成してください"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, UnopenableFileReportsItsPathAndKeepsTheWindow) {
    MakeCategories({"memo", "other"});
    TMainForm& form = Form();
    Copy("text");
    form.ShowRegistrationWindow();
    form.SubjectCombo->setEditText("s");

    // Another process holds the file for writing.
    const int fd = ::open((LogDir() / "memo.Log").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    form.OKBtnClick();
    ::close(fd);
    // The file went away after the scan.
    std::filesystem::remove(LogDir() / "memo.Log");
    form.OKBtnClick();

    ASSERT_EQ(dialogs.Calls.size(), 2u);
    const std::string expected = (LogDir() / "memo.Log").string() + "のI/Oエラー";
    for (const TDialogCall& call : dialogs.Calls)
        EXPECT_EQ(call.Text.toStdString(), expected);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.SubjectHistory().empty());
    EXPECT_FALSE(std::filesystem::exists(LogDir() / "memo.Log"));
}

TEST_F(MainFormTest, SubjectHistoryFillsTheDropDownOldestFirst) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    for (const char* subject : {"s1", "s2", "s1", "s3", "s4", "s5", "s6"}) {
        Copy(subject);
        form.ShowRegistrationWindow();
        form.SubjectCombo->setEditText(subject);
        form.OKBtnClick();
    }
    Copy("again");
    form.ShowRegistrationWindow();
    QStringList items;
    for (int i = 0; i < form.SubjectCombo->count(); ++i)
        items << form.SubjectCombo->itemText(i);
    EXPECT_EQ(items, (QStringList{"s2", "s3", "s4", "s5", "s6"}));
    EXPECT_EQ(form.SubjectCombo->currentText(), "s6"); // the text typed last stays
}

TEST_F(MainFormTest, CopyButtonFollowsTheSelectionAndMakesTheSubject) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy(std::string(45, 'q') + "\r\nsecond");
    form.ShowRegistrationWindow();
    EXPECT_FALSE(form.CopyBtn->isEnabled());
    form.Editor1->selectAll();
    EXPECT_TRUE(form.CopyBtn->isEnabled());
    form.CopyBtn->click();
    EXPECT_EQ(form.SubjectCombo->currentText().toStdString(), std::string(40, 'q') + "...");
    QTextCursor cursor = form.Editor1->textCursor();
    cursor.clearSelection();
    form.Editor1->setTextCursor(cursor);
    EXPECT_FALSE(form.CopyBtn->isEnabled());
}

TEST_F(MainFormTest, EditorPopupEnablesBySelectionClipboardAndHistory) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy("some text");
    form.ShowRegistrationWindow();
    clipboard.ClipboardHasText = false;
    form.PopupMenu2Popup();
    for (QAction* item :
         {form.ECutBtn, form.ECopyBtn, form.EPasteBtn, form.EUndoBtn, form.ERedoBtn})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(form.WardWrapOffBtn->isEnabled());
    EXPECT_TRUE(form.WardWrapOnBtn->isEnabled());
    for (QAction* item :
         {form.ECutBtn, form.ECopyBtn, form.EPasteBtn, form.EUndoBtn, form.ERedoBtn})
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();

    clipboard.ClipboardHasText = true;
    form.Editor1->selectAll();
    form.Editor1->textCursor().insertText("x");
    form.Editor1->selectAll();
    form.PopupMenu2Popup();
    for (QAction* item : {form.ECutBtn, form.ECopyBtn, form.EPasteBtn, form.EUndoBtn})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    EXPECT_FALSE(form.ERedoBtn->isEnabled());
    form.EUndoBtn->trigger();
    form.PopupMenu2Popup();
    EXPECT_TRUE(form.ERedoBtn->isEnabled());
    EXPECT_EQ(form.Editor1->TextCp932(), "some text\r\n");
}

TEST_F(MainFormTest, WrapItemsSwitchWrapAndKeepTheWidth) {
    TMainForm& form = Form();
    const int fitted = form.Editor1->WrapWidth();
    EXPECT_FALSE(form.Editor1->WordWrap());
    form.WardWrapOnBtn->trigger();
    EXPECT_TRUE(form.Editor1->WordWrap());
    form.WardWrapOnBtn->trigger();
    EXPECT_EQ(form.Editor1->WrapWidth(), fitted);
    form.WardWrapOffBtn->trigger();
    EXPECT_FALSE(form.Editor1->WordWrap());
    EXPECT_EQ(form.Editor1->WrapWidth(), fitted);
}

TEST_F(MainFormTest, CancelAndCloseHideWithoutStoring) {
    MakeCategories({"memo"});
    TMainForm& form = Form();
    Copy("text");
    form.ShowRegistrationWindow();
    form.SubjectCombo->setEditText("kept");
    form.CancelBtn->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Resident().TrayEnabled());
    form.ShowRegistrationWindow();
    EXPECT_EQ(form.SubjectCombo->currentText(), "kept");
    form.close(); // the close box
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Resident().TrayEnabled());
    EXPECT_EQ(ReadFile(LogDir() / "memo.Log"), "");
}

TEST_F(MainFormTest, ExitStoresTheChosenCategoryAsLastName) {
    MakeCategories({"alpha", "beta"});
    TMainForm& form = Form();
    form.FileCombo->setCurrentIndex(1);
    form.FileComboChange();
    EXPECT_EQ(form.MemoFilePath(), LogDir() / "beta.Log");
    Resident().ExitMenuBtnClick();
    resident.reset();
    EXPECT_NE(ReadFile(paths.SettingsFile).find("LastName=beta"), std::string::npos);
    EXPECT_EQ(Form().FileCombo->currentText(), "beta");
}

// A folder brought from Windows: a Shift_JIS file name and a UTF-8 file that shows the same
// name. LastName holds the shown name, so the first of the two is selected at start; within a
// run the registration window stores into the file it selected.
TEST_F(MainFormTest, TwoFilesShowingOneNameAreKeptApart) {
    MakeCategories({"alpha"});
    WriteFile(LogDir() / "\x95\x5C.log", {}); // 表 in Shift_JIS
    WriteFile(LogDir() / "表.Log", {});
    WriteSettings("[Files]\r\nLastName=\x95\x5C\r\n");
    TMainForm& form = Form();
    ASSERT_EQ(form.FileCombo->count(), 3);
    EXPECT_EQ(form.FileCombo->itemText(1), QString::fromUtf8("表"));
    EXPECT_EQ(form.FileCombo->itemText(2), QString::fromUtf8("表"));
    EXPECT_EQ(form.FileCombo->currentIndex(), 1);
    EXPECT_EQ(form.MemoFilePath(), LogDir() / "\x95\x5C.log");

    form.FileCombo->setCurrentIndex(2);
    form.FileComboChange();
    Copy("memo");
    form.ShowRegistrationWindow();
    form.OKBtnClick();
    EXPECT_EQ(ReadFile(LogDir() / "\x95\x5C.log"), "");
    EXPECT_NE(ReadFile(LogDir() / "表.Log").find("memo\r\n"), std::string::npos);

    Resident().ExitMenuBtnClick();
    resident.reset();
    EXPECT_NE(ReadFile(paths.SettingsFile).find("LastName=\x95\x5C\r\n"), std::string::npos);
    EXPECT_EQ(Form().FileCombo->currentIndex(), 1); // the first listed match wins
}

TEST_F(MainFormTest, UnwritableSettingsAtExitAreReportedAndTheProgramEnds) {
    MakeCategories({"alpha", "beta"});
    std::filesystem::create_directories(paths.SettingsFile); // a directory cannot be written
    std::vector<QString> reports;
    const TErrorReporter previous =
        SetErrorReporter([&reports](const QString& message) { reports.push_back(message); });
    TMainForm& form = Form();
    form.FileCombo->setCurrentIndex(1);
    Resident().ExitMenuBtnClick();
    resident.reset();
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].toStdString(), paths.SettingsFile + "のI/Oエラー");
    EXPECT_TRUE(dialogs.Calls.empty());
}

} // namespace
} // namespace snipcase::test
