// The registration window's OK when a file-system call of the store fails: every call of the
// append is failed in turn by the fault hook on the core's file seam.

#include "FaultInjector.h"
#include "MainFormFixture.h"

#include "ui/editor/TEditor.h"

#include <QComboBox>
#include <QLineEdit>

#include <cerrno>

namespace snipcase::test {
namespace {

using RegistrationFaultTest = MainFormFixture;

const std::string Existing = "!HEaDER 03/01/01\t12:00:00\told\tw\t\r\nkept memo\r\n\r\n";

// Each failed call reports the file's I/O error and keeps the window with its text; the file
// keeps its old bytes, at most followed by the one whole new record (a failed close comes after
// the write), never by part of one.
TEST_F(RegistrationFaultTest, FailedCallReportsAndKeepsTheWindowAndTheText) {
    MakeCategories({"memo"});
    const std::filesystem::path file = LogDir() / "memo.Log";
    WriteFile(file, Existing);
    TMainForm& form = Form();
    const auto showMemo = [&] {
        Copy("first line\r\nsecond line");
        form.ShowRegistrationWindow();
        form.SubjectCombo->setEditText("subject");
        form.WindowEdit->setText("Editor");
    };

    showMemo();
    long calls = 0;
    {
        faults::FaultInjector counter(faults::CountingPlan(root.string()));
        counter.Install();
        form.OKBtnClick();
        calls = counter.Count();
    }
    ASSERT_FALSE(form.isVisible());
    ASSERT_GE(calls, 3); // open, the tail read, the write, the close
    const std::string stored = ReadFile(file).substr(Existing.size());
    ASSERT_TRUE(stored.ends_with("\tsubject\tEditor\t\r\nfirst line\r\nsecond line\r\n\r\n"));

    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        WriteFile(file, Existing);
        showMemo();
        const std::string shown = form.Editor1->TextCp932();
        dialogs.Calls.clear();
        {
            faults::FaultInjector injector(faults::FailingPlan(root.string(), n, ENOSPC));
            injector.Install();
            form.OKBtnClick();
            ASSERT_FALSE(injector.FailedCall().empty());
        }
        ASSERT_EQ(dialogs.Calls.size(), 1u);
        EXPECT_EQ(dialogs.Calls[0].Text.toStdString(), file.string() + "のI/Oエラー");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Editor1->TextCp932(), shown);
        EXPECT_EQ(form.SubjectCombo->currentText(), "subject");
        const std::string bytes = ReadFile(file);
        ASSERT_TRUE(bytes.starts_with(Existing));
        const std::string added = bytes.substr(Existing.size());
        EXPECT_TRUE(added.empty() || added.size() == stored.size()) << added;
        if (!added.empty()) {
            EXPECT_EQ(added.substr(25), stored.substr(25)); // all but the date and time
        }
    }
}

} // namespace
} // namespace snipcase::test
