// Appends of the registration window and of continuous mode to the category the memo list is
// scanning: the program's own scan holds the file's shared lock, so the append waits for the
// scan's end instead of failing; a lock held by anyone else still fails at once.

#include "GrepAnswers.h"
#include "MainFormFixture.h"
#include "ScanGate.h"

#include "core/store/RecordFormat.h"
#include "ui/editor/TEditor.h"
#include "ui/report/TReportForm.h"
#include "ui/search/TGrepDataForm.h"

#include <QComboBox>
#include <QPushButton>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace snipcase::test {
namespace {

// A lock of another program: a descriptor of its own on the file, flock'ed exclusively.
class TForeignLock final {
public:
    explicit TForeignLock(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~TForeignLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TForeignLock(const TForeignLock&) = delete;
    TForeignLock& operator=(const TForeignLock&) = delete;
    bool Take() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

class ReportAppendQueueTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeCategories({"memo", "other"});
        memoBytes = BuildRecord("26/01/01", "09:00:00", "first", "Editor", "", {"apple"});
        WriteFile(LogDir() / "memo.Log", memoBytes);
    }

    void TearDown() override {
        report.reset();
        resident.reset();
        QApplication::processEvents();
    }

    // The memo list over the registration window as its host, showing "memo", with a search
    // held at its gate: the file is locked for reading by the program's own scan.
    TScanGate& OpenListWithSearchRunning() {
        Resident().SetReportCategory(Resident().Categories()[0]);
        report = std::make_unique<TReportForm>(Resident());
        report->show();
        QApplication::processEvents();
        Settle(*report);
        gate = std::make_unique<TScanGate>(report->ScanTask());
        dialogs.AnswerDialog(GrepOk(QStringLiteral("apple"), 0));
        report->Action(ReportAction::Grep)->trigger();
        EXPECT_TRUE(gate->WaitReached());
        return *gate;
    }

    std::filesystem::path Memo() const { return LogDir() / "memo.Log"; }
    std::filesystem::path Other() const { return LogDir() / "other.Log"; }

    std::string memoBytes;
    std::unique_ptr<TReportForm> report;
    std::unique_ptr<TScanGate> gate;
};

TEST_F(ReportAppendQueueTest, OkWaitsForTheOwnScanWhileAForeignLockFailsAtOnce) {
    TScanGate& running = OpenListWithSearchRunning();
    TMainForm& main = Form();

    // Another program's lock on "other": the I/O error at once, as always.
    TForeignLock foreign(Other());
    ASSERT_TRUE(foreign.Take());
    Copy("to other");
    main.ShowRegistrationWindow();
    main.FileCombo->setCurrentIndex(1);
    main.FileComboChange();
    main.OKBtnClick();
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::Error);
    EXPECT_EQ(dialogs.Calls[0].Text,
              QString::fromStdString(Other().string()) + QString::fromUtf8("のI/Oエラー"));
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ReadFile(Other()), "");

    // The list's own scan of "memo": the memo waits, with the hourglass, and nothing fails.
    main.FileCombo->setCurrentIndex(0);
    main.FileComboChange();
    main.SubjectCombo->setEditText("queued");
    main.OKBtnClick();
    EXPECT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(main.QueuedAppends(), 1u);
    EXPECT_EQ(ReadFile(Memo()), memoBytes);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(main.OKBtn->isEnabled());

    running.Release();
    Settle(*report);
    const std::string bytes = ReadFile(Memo());
    ASSERT_GT(bytes.size(), memoBytes.size());
    EXPECT_EQ(bytes.substr(0, memoBytes.size()), memoBytes);
    EXPECT_NE(bytes.find("\tqueued\t"), std::string::npos);
    EXPECT_NE(bytes.find("to other\r\n\r\n"), std::string::npos);
    EXPECT_EQ(main.QueuedAppends(), 0u);
    EXPECT_FALSE(main.isVisible());
    EXPECT_NE(main.cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(main.OKBtn->isEnabled());
    EXPECT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(report->List().LastRow(), 1); // the search's hit; the new memo comes at a reload
}

TEST_F(ReportAppendQueueTest, ContinuousModeFilesTheTextAfterTheScan) {
    TScanGate& running = OpenListWithSearchRunning();
    TMainForm& main = Form();
    Resident().StartContinuousMode(0, "auto");
    ASSERT_TRUE(Resident().ContinuousMode());
    Copy("one");
    Copy("two");
    EXPECT_EQ(main.QueuedAppends(), 2u);
    EXPECT_EQ(ReadFile(Memo()), memoBytes);
    EXPECT_TRUE(dialogs.Calls.empty());

    running.Release();
    Settle(*report);
    const std::string bytes = ReadFile(Memo());
    const std::size_t one = bytes.find("one\r\n\r\n");
    const std::size_t two = bytes.find("two\r\n\r\n");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(one, two); // in the order copied
    EXPECT_EQ(main.QueuedAppends(), 0u);
    EXPECT_TRUE(dialogs.Calls.empty());
}

} // namespace
} // namespace snipcase::test
