// In-place changes, the advisory locks that guard them, and what a failed write leaves behind.

#include "StoreTestSupport.h"
#include "core/store/CategoryScanner.h"
#include "core/store/Compaction.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordDigest.h"
#include "core/store/RecordFormat.h"
#include "support/Unprivileged.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace snipcase;
using snipcase::testing::AsUnprivileged;
using snipcase::testing::InChild;
using snipcase::testing::ReadFile;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

const std::string ChangedDelete =
    "ファイルの内容が読み込み時と変化しているため削除できませんでした";
const std::string ChangedCopy =
    "ファイルの内容が読み込み時と変化しているためコピーできませんでした";

std::string Rec(std::string_view date, std::string_view subject) {
    return BuildRecord(date, "12:00:00", subject, "w", "u", {subject.empty() ? "" : "text"});
}

class StoreRecordChanges : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_ = Rec("03/01/01", "one") + Rec("03/01/02", "two") + Rec("03/01/03", "three");
        WriteFile(File(), bytes_);
    }
    std::filesystem::path File() const { return dir_ / "c.Log"; }
    TReportList Scan() const { return ScanCategoryFile(File()).Records; }
    std::vector<std::string> Subjects(const std::filesystem::path& path) const {
        std::vector<std::string> subjects;
        for (const ReportRecordView r : ScanCategoryFile(path).Records)
            subjects.emplace_back(r.Subject);
        return subjects;
    }

    TempDir dir_;
    std::string bytes_;
};

} // namespace

TEST(StoreLockedFile, LockConflictsNeverWait) {
    struct Case {
        OpenMode held, second;
        bool opens;
    } const cases[] = {
        {OpenMode::Read, OpenMode::Read, true},    {OpenMode::Read, OpenMode::Change, false},
        {OpenMode::Change, OpenMode::Read, false}, {OpenMode::Change, OpenMode::Change, false},
        {OpenMode::Create, OpenMode::Read, false}, {OpenMode::Read, OpenMode::Create, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteFile(dir / "f", "content");
        std::optional<LockedFile> first = LockedFile::Open(dir / "f", c.held);
        ASSERT_TRUE(first);
        int error = 0;
        const std::uint64_t conflicts = LockConflictsOnThisThread();
        const std::optional<LockedFile> second = LockedFile::Open(dir / "f", c.second, &error);
        EXPECT_EQ(second.has_value(), c.opens);
        // Only a refused lock counts as a conflict, the count a waiting caller goes by.
        EXPECT_EQ(LockConflictsOnThisThread() - conflicts, c.opens ? 0u : 1u);
        if (!c.opens) {
            EXPECT_EQ(error, EWOULDBLOCK);
        }
        if (c.second == OpenMode::Create) {
            EXPECT_EQ(ReadFile(dir / "f"), "content"); // not truncated when refused
        }
    }
}

TEST(StoreLockedFile, OnlyExistingRegularFilesOpenForChange) {
    TempDir dir;
    const std::uint64_t conflicts = LockConflictsOnThisThread();
    std::filesystem::create_directory(dir / "d");
    EXPECT_FALSE(LockedFile::Open(dir / "missing", OpenMode::Change));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_FALSE(LockedFile::Open(dir / "d", OpenMode::Read));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(LockedFile::Open(dir / "fifo", OpenMode::Read)); // and does not hang
    EXPECT_EQ(LockConflictsOnThisThread(), conflicts);            // failures, but no file was busy
}

TEST(StoreLockedFile, FailedAppendIsCutBack) {
    TempDir dir;
    const std::string original = Rec("03/01/01", "kept");
    WriteFile(dir / "c.Log", original);
    // A file size limit just above the current length makes the one write come up short.
    const int code = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{original.size() + 10, original.size() + 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 98;
        const ChangeResult result = AppendRecord(dir / "c.Log", Rec("03/01/02", "too big"));
        return !result.Ok && result.Message == (dir / "c.Log").string() + "のI/Oエラー" ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(dir / "c.Log"), original);
}

TEST(StoreLockedFile, ReadOnlyFileIsNotChanged) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string original = Rec("03/01/01", "kept");
    WriteFile(dir / "c.Log", original);
    ::chmod((dir / "c.Log").c_str(), 0444);
    const int code = AsUnprivileged([&] {
        const ChangeResult append = AppendRecord(dir / "c.Log", Rec("03/01/02", "x"));
        TReportList list = ScanCategoryFile(dir / "c.Log").Records;
        if (list.size() != 1)
            return 2;
        list.SetMarked(0, true);
        const ChangeResult removal = DeleteMarkedRecords(dir / "c.Log", list);
        const std::string message = (dir / "c.Log").string() + "のI/Oエラー";
        return append.Message == message && removal.Message == message ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(dir / "c.Log"), original);
}

TEST_F(StoreRecordChanges, AppendNeedsAnExistingFile) {
    EXPECT_TRUE(AppendRecord(File(), Rec("03/01/04", "four")).Ok);
    EXPECT_EQ(Subjects(File()), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(ReadFile(File()), bytes_ + Rec("03/01/04", "four"));
    const ChangeResult missing = AppendRecord(dir_ / "gone.Log", "x");
    EXPECT_EQ(missing.Message, (dir_ / "gone.Log").string() + "のI/Oエラー");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "gone.Log"));
}

TEST_F(StoreRecordChanges, DeleteOverwritesOneBytePerMarkedRecord) {
    TReportList list = Scan();
    list.SetMarked(0, true);
    list.SetMarked(2, true);
    ASSERT_TRUE(DeleteMarkedRecords(File(), list).Ok);
    std::string expected = bytes_;
    expected[static_cast<std::size_t>(list[0].HeaderPos)] = '~';
    expected[static_cast<std::size_t>(list[2].HeaderPos)] = '~';
    EXPECT_EQ(ReadFile(File()), expected);
    EXPECT_EQ(Subjects(File()), std::vector<std::string>{"two"});
}

TEST_F(StoreRecordChanges, DeleteStopsAtAChangedRecord) {
    TReportList list = Scan();
    list.SetMarked(0, true);
    list.SetMarked(1, true);
    list.SetMarked(2, true);
    TReportList other = list;
    other.SetMarked(0, false);
    other.SetMarked(2, false);
    ASSERT_TRUE(DeleteMarkedRecords(File(), other).Ok); // "another means" deletes the second
    const ChangeResult result = DeleteMarkedRecords(File(), list);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, ChangedDelete);
    EXPECT_EQ(Subjects(File()), std::vector<std::string>{"three"}); // first done, third not
}

TEST_F(StoreRecordChanges, CopyAppendsWholeRangesInFileOrder) {
    WriteFile(dir_ / "d.Log", "");
    TReportList list = Scan();
    list.SetMarked(2, true);
    list.SetMarked(0, true);
    ASSERT_TRUE(CopyMarkedRecords(File(), dir_ / "d.Log", list).Ok);
    ASSERT_TRUE(CopyMarkedRecords(File(), dir_ / "d.Log", list).Ok);
    const std::string one = Rec("03/01/01", "one");
    const std::string three = Rec("03/01/03", "three");
    EXPECT_EQ(ReadFile(dir_ / "d.Log"), one + three + one + three);
    EXPECT_EQ(ReadFile(File()), bytes_);
}

TEST_F(StoreRecordChanges, CopyFailures) {
    TReportList list = Scan();
    list.SetMarked(0, true);
    list.SetMarked(1, true);
    const ChangeResult missing = CopyMarkedRecords(File(), dir_ / "gone.Log", list);
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Message, (dir_ / "gone.Log").string() + "のI/Oエラー");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "gone.Log"));

    WriteFile(dir_ / "d.Log", "");
    WriteFile(File(), bytes_.substr(0, static_cast<std::size_t>(list[1].HeaderPos))); // shrunk
    const ChangeResult changed = CopyMarkedRecords(File(), dir_ / "d.Log", list);
    EXPECT_FALSE(changed.Ok);
    EXPECT_EQ(changed.Message, ChangedCopy);
    EXPECT_EQ(ReadFile(dir_ / "d.Log"), Rec("03/01/01", "one")); // the first stays copied
}

TEST_F(StoreRecordChanges, SaveAppendsThenDeletesTheOldRecord) {
    TReportList list = Scan();
    TReportRecord entry = list[1].ToRecord();
    const std::int32_t no = entry.No;
    for (const char* subject : {"edited", "again"}) {
        const SaveResult result =
            SaveEditedRecord(File(), entry, subject, "win", "url", "new\r\n\r\nlines\r\n");
        ASSERT_TRUE(result.Ok) << result.Message;
    }
    EXPECT_EQ(entry.No, no);
    EXPECT_EQ(entry.Date, "03/01/02");
    EXPECT_EQ(entry.Subject, "again");
    EXPECT_EQ(ReadRecordRange(File(), entry.HeaderPos, entry.EndPos).Bytes,
              BuildRecord("03/01/02", "12:00:00", "again", "win", "url", {"new", "", "lines"}));
    EXPECT_EQ(ReadRecordRange(File(), entry.BodyPos, entry.EndPos).Bytes,
              "new\r\n\r\nlines\r\n\r\n");
    const std::string content = ReadFile(File());
    EXPECT_EQ(content.size(), static_cast<std::size_t>(entry.EndPos));
    EXPECT_EQ(Subjects(File()), (std::vector<std::string>{"one", "three", "again"}));
    std::size_t deleted = 0;
    for (std::size_t at = content.find("~HEaDER "); at != std::string::npos;
         at = content.find("~HEaDER ", at + 1))
        ++deleted;
    EXPECT_EQ(deleted, 2u); // the original and the first save
}

TEST_F(StoreRecordChanges, SaveOfAChangedRecordChangesNothing) {
    TReportList list = Scan();
    TReportRecord stale = list[1].ToRecord();
    stale.HeaderPos += 1;
    EXPECT_EQ(SaveEditedRecord(File(), stale, "s", "w", "u", "x\r\n").Message, ChangedDelete);
    EXPECT_EQ(ReadFile(File()), bytes_);
}

TEST_F(StoreRecordChanges, FailedSaveAppendLosesNothing) {
    TReportList list = Scan();
    const int code = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes_.size() + 5, bytes_.size() + 5};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 98;
        TReportRecord entry = list[0].ToRecord();
        return SaveEditedRecord(File(), entry, "s", "w", "u", "x\r\n").Ok ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(File()), bytes_);
}

TEST(StoreLargeFile, OffsetsBeyondTwoGibibytes) {
    TempDir dir;
    const std::filesystem::path file = dir / "big.Log";
    const std::int64_t gap = (std::int64_t{1} << 31) + 12345;
    WriteFile(file, Rec("03/01/01", "low") + "\r\n");
    // A sparse run of NULs without a line end: the append ends that line first (CR LF), so
    // the new header lands just past 2 GiB.
    std::filesystem::resize_file(file, static_cast<std::uintmax_t>(gap - 2));
    ASSERT_TRUE(AppendRecord(file, Rec("03/01/02", "high")).Ok);
    TReportList list = ScanCategoryFile(file).Records;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].EndPos, gap); // the NUL pieces belong to the first record
    EXPECT_EQ(list[1].HeaderPos, gap);
    EXPECT_EQ(ReadRecordRange(file, list[1].BodyPos, list[1].EndPos).Bytes, "text\r\n\r\n");
    list.SetMarked(1, true);
    ASSERT_TRUE(DeleteMarkedRecords(file, list).Ok);
    EXPECT_EQ(ReadRecordRange(file, gap, gap + 8).Bytes, "~HEaDER ");
}

// A compaction from outside (another copy of the program, snipcase-cli, a sync tool bringing
// another machine's file) can leave another live record exactly where a marked one was read.
// Its marker is live, so only the record's own bytes tell that it is not the one read.
TEST(StoreRecordCheck, AnotherRecordAtTheReadOffsetIsRefused) {
    struct Case {
        const char* Name;
        std::function<ChangeResult(const std::filesystem::path& dir, const TReportList& list)> Run;
        const std::string& Message;
    };
    const Case cases[] = {
        {"delete",
         [](const std::filesystem::path& dir, const TReportList& list) {
             return DeleteMarkedRecords(dir / "c.Log", list);
         },
         ChangedDelete},
        {"copy",
         [](const std::filesystem::path& dir, const TReportList& list) {
             return CopyMarkedRecords(dir / "c.Log", dir / "d.Log", list);
         },
         ChangedCopy},
        {"save",
         [](const std::filesystem::path& dir, const TReportList& list) {
             TReportRecord entry = list[0].ToRecord();
             const SaveResult saved =
                 SaveEditedRecord(dir / "c.Log", entry, "edited", "w", "u", "new\r\n");
             return ChangeResult{saved.Ok, saved.Message};
         },
         ChangedDelete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        // Three records of one length: the deleted first one goes at the compaction, "two"
        // moves to offset 0 and "tri" to the place where "two" was read.
        std::string gone = Rec("03/01/01", "one");
        gone[0] = '~';
        WriteFile(dir / "c.Log", gone + Rec("03/01/02", "two") + Rec("03/01/03", "tri"));
        WriteFile(dir / "d.Log", "");
        TReportList list = ScanCategoryFile(dir / "c.Log").Records;
        ASSERT_EQ(list.size(), 2u);
        ASSERT_EQ(list[0].Subject, "two");
        list.SetMarked(0, true);
        ASSERT_EQ(CompactCategoryFile(dir / "c.Log", CompactionWorkFile(dir / "c.Log")).Status,
                  CompactionStatus::Done);
        const std::string compacted = ReadFile(dir / "c.Log");
        ASSERT_EQ(compacted.compare(static_cast<std::size_t>(list[0].HeaderPos), 8, "!HEaDER "), 0);

        const ChangeResult result = c.Run(dir.Path(), list);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Message, c.Message);
        EXPECT_EQ(ReadFile(dir / "c.Log"), compacted);
        EXPECT_EQ(ReadFile(dir / "d.Log"), "");
    }
}

TEST(StoreRecordCheck, ARecordWithOtherBytesOfTheSameLengthIsRefused) {
    // The same header and length, one byte of the text changed (an edit brought from another
    // machine): the marker and the length agree, the bytes do not.
    TempDir dir;
    WriteFile(dir / "c.Log", Rec("03/01/01", "one") + Rec("03/01/02", "two"));
    TReportList list = ScanCategoryFile(dir / "c.Log").Records;
    list.SetMarked(1, true);
    std::string changed = ReadFile(dir / "c.Log");
    changed[static_cast<std::size_t>(list[1].BodyPos)] = 'T';
    WriteFile(dir / "c.Log", changed);
    EXPECT_EQ(DeleteMarkedRecords(dir / "c.Log", list).Message, ChangedDelete);
    EXPECT_EQ(ReadFile(dir / "c.Log"), changed);
}

TEST(StoreRecordCheck, DigestIsCrc32cWhateverThePieces) {
    // The standard check value of CRC-32C, by the instruction and by the table.
    EXPECT_EQ(DigestOf("123456789"), 0xE3069283u);
    EXPECT_EQ(DigestOfByTable("123456789"), 0xE3069283u);
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>((i * 37) ^ (i >> 3));
    const std::uint32_t whole = DigestOf(bytes);
    EXPECT_EQ(DigestOfByTable(bytes), whole);
    // Every split into two pieces and a few into many: line ends fall anywhere in a word.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        RecordDigest digest;
        digest.Update(std::string_view(bytes).substr(0, cut));
        digest.Update(std::string_view(bytes).substr(cut));
        ASSERT_EQ(digest.Finish(), whole) << cut;
    }
    for (std::size_t step : {1u, 3u, 7u, 13u}) {
        RecordDigest digest;
        for (std::size_t at = 0; at < bytes.size(); at += step)
            digest.Update(std::string_view(bytes).substr(at, step));
        EXPECT_EQ(digest.Finish(), whole) << step;
    }
    bytes[150] ^= 0x01;
    EXPECT_NE(DigestOf(bytes), whole);
    // Long texts are digested in stripes of three streams: every length up to past four
    // stripes, from every start within a word, agrees with the table.
    std::string longer;
    for (int i = 0; i < 1700; ++i)
        longer += static_cast<char>((i * 131) ^ (i >> 5) ^ 0x5A);
    for (std::size_t from = 0; from < 8; ++from)
        for (std::size_t length = 0; from + length <= longer.size(); ++length) {
            const std::string_view piece = std::string_view(longer).substr(from, length);
            ASSERT_EQ(DigestOf(piece), DigestOfByTable(piece)) << from << "+" << length;
        }
}
