// Compaction: the bytes it keeps, its rate, and what a failure leaves behind.

#include "LineRuleModel.h"
#include "StoreTestSupport.h"
#include "core/store/Compaction.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace snipcase;
using snipcase::testing::ReadFile;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::string Live(std::string_view subject, const std::vector<std::string>& lines = {"body"}) {
    return BuildRecord("03/01/05", "10:00:00", subject, "w", "u", lines);
}

std::string Dead(std::string_view subject, const std::vector<std::string>& lines = {"body"}) {
    std::string record = Live(subject, lines);
    record[0] = '~';
    return record;
}

const std::string LongLine(8500, 'L');

} // namespace

TEST(StoreCompaction, KeptBytesAndRates) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
        std::string message;
    };
    const std::string pad1000 = std::string(1000 - 333 - 2, 'p') + "\r\n";
    const std::string dead333 = "~HEaDER " + std::string(333 - 10, 'd') + "\r\n";
    const Case cases[] = {
        {"nothing deleted", Live("a") + Live("b"), Live("a") + Live("b"),
         "最適化が完了しました(圧縮率0%)"},
        {"only deleted", Dead("a") + Dead("b"), "", "最適化が完了しました(圧縮率100%)"},
        {"333 of 1000", pad1000 + dead333, pad1000, "最適化が完了しました(圧縮率33%)"},
        {"empty file", "", "", "最適化が完了しました"},
        {"lead lines and lone crs kept", "stray\rline\r\n" + Dead("x") + Live("y"),
         "stray\rline\r\n" + Live("y"), "最適化が完了しました(圧縮率"},
        {"an LF-only line end hides the deleted header after it", "stray\n" + Dead("x") + Live("y"),
         "stray\n" + Dead("x") + Live("y"), "最適化が完了しました(圧縮率0%)"},
        {"deleted marker inside a live body drops up to the next live header",
         Live("a", {"one", "~HEaDER inside", "two"}) + Dead("b") + Live("c"),
         Live("a", {"one"}).substr(0, Live("a", {"one"}).size() - 2) + Live("c"),
         "最適化が完了しました(圧縮率"},
        {"long lines of deleted records go with them", Dead("a", {LongLine}) + Live("b"), Live("b"),
         "最適化が完了しました(圧縮率"},
        {"long lines of live records stay", Live("a", {LongLine, "x"}) + Dead("b"),
         Live("a", {LongLine, "x"}), "最適化が完了しました(圧縮率"},
        {"long-time header still counts by its marker",
         Live("a") + "~HEaDER 03/01/05\t10:00:00:00\r\nz\r\n", Live("a"),
         "最適化が完了しました(圧縮率"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "c.log", c.input);
        WriteFile(dir / "c.tmp", "stray work file from an earlier run");
        const CompactionResult result = CompactCategoryFile(dir / "c.log", dir / "c.tmp");
        EXPECT_EQ(result.Status, CompactionStatus::Done);
        EXPECT_EQ(ReadFile(dir / "c.log"), c.expected);
        EXPECT_EQ(result.Total, static_cast<std::int64_t>(c.input.size()));
        EXPECT_EQ(result.Kept, static_cast<std::int64_t>(c.expected.size()));
        EXPECT_EQ(result.Message.rfind(c.message, 0), 0u) << result.Message;
        EXPECT_FALSE(std::filesystem::exists(dir / "c.tmp"));
    }
}

TEST(StoreCompaction, RateArithmeticIs64Bit) {
    struct Case {
        std::int64_t total, kept;
        int rate;
    } const cases[] = {
        {0, 0, 0},
        {1000, 667, 33},
        {3, 0, 100},
        {30'000'000, 1, 99},                // (total - kept) * 100 exceeds 32 bits
        {3'000'000'000, 1'000'000'000, 66}, // a file over 2 GiB
        {5'000'000'000, 4'999'999'999, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompressionRate(c.total, c.kept), c.rate) << c.total << " " << c.kept;
    EXPECT_EQ(CompletionMessage(0, 0), "最適化が完了しました");
    EXPECT_EQ(CompletionMessage(3'000'000'000, 1'000'000'000), "最適化が完了しました(圧縮率66%)");
}

TEST(StoreCompaction, MatchesLiteralModelOnGeneratedFiles) {
    TempDir dir;
    for (unsigned seed = 200; seed < 225; ++seed) {
        WriteFile(dir / "c.log", snipcase::testing::GenerateTrickyFile(seed, 50000));
        std::string expected;
        {
            std::optional<LockedFile> file = LockedFile::Open(dir / "c.log", OpenMode::Read);
            ASSERT_TRUE(file);
            expected = model::Compact(model::ReadLines(file->Descriptor()), file->Descriptor());
        }
        const CompactionResult result = CompactCategoryFile(dir / "c.log", dir / "c.tmp");
        ASSERT_EQ(result.Status, CompactionStatus::Done) << result.Message;
        ASSERT_EQ(ReadFile(dir / "c.log"), expected) << "seed " << seed;
    }
}

// The kept bytes are gathered into a buffer written once it is full: runs that cross its edge,
// a line split over two writes, a buffer that fills exactly at a line end, and a last partial
// buffer must all come out as the literal model says. Small buffers put many edges in a file.
TEST(StoreCompaction, KeptRunsAcrossTheBufferEdgesComeOutWhole) {
    std::string records;
    for (int i = 0; records.size() < 40000; ++i) {
        const std::string body(static_cast<std::size_t>(i * 397 % 4500), 'a' + i % 26);
        records += i % 3 == 2 ? Dead("d", {body}) : Live("l", {body, "x"});
    }
    const std::string files[] = {
        records, snipcase::testing::GenerateTrickyFile(300, 40000),
        snipcase::testing::GenerateTrickyFile(301, 40000),
        std::string(3998, 'a') + "\r\n" + std::string(3998, 'b') + "\r\n", // fills 4000 exactly
    };
    const std::size_t sizes[] = {4000, 4001, 4096, 5003, 12000};
    TempDir dir;
    for (const std::string& input : files) {
        WriteFile(dir / "c.log", input);
        std::string expected;
        {
            std::optional<LockedFile> file = LockedFile::Open(dir / "c.log", OpenMode::Read);
            ASSERT_TRUE(file);
            expected = model::Compact(model::ReadLines(file->Descriptor()), file->Descriptor());
        }
        for (const std::size_t size : sizes) {
            WriteFile(dir / "c.log", input);
            const CompactionResult result = CompactCategoryFile(dir / "c.log", dir / "c.tmp", size);
            ASSERT_EQ(result.Status, CompactionStatus::Done) << result.Message;
            EXPECT_EQ(result.Kept, static_cast<std::int64_t>(expected.size())) << size;
            EXPECT_TRUE(ReadFile(dir / "c.log") == expected) << "buffer " << size;
        }
    }
}

TEST(StoreCompaction, KeepsPermissionsAndReplacesALinkedFileWhereItLives) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    WriteFile(dir / "real/c.log", Dead("a") + Live("b"));
    ::chmod((dir / "real/c.log").c_str(), 0640);
    std::filesystem::create_symlink(dir / "real/c.log", dir / "c.log");
    const CompactionResult result = CompactCategoryFile(dir / "c.log", dir / "real/c.tmp");
    ASSERT_EQ(result.Status, CompactionStatus::Done) << result.Message;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "c.log"));
    EXPECT_EQ(ReadFile(dir / "real/c.log"), Live("b"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "real/c.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(StoreCompaction, FailuresLeaveTheCategoryFileAlone) {
    TempDir dir;
    const std::string original = Dead("a") + Live("b");
    WriteFile(dir / "c.log", original);

    CompactionResult r = CompactCategoryFile(dir / "none.log", dir / "none.tmp");
    EXPECT_EQ(r.Status, CompactionStatus::SourceOpenFailed);
    EXPECT_EQ(r.Message, (dir / "none.log").string() + "のI/Oエラー");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.tmp"));

    r = CompactCategoryFile(dir / "c.log", dir / "no/c.tmp");
    EXPECT_EQ(r.Status, CompactionStatus::WorkCreateFailed);
    EXPECT_EQ(r.Message, (dir / "no/c.tmp").string() + "のI/Oエラー");

    {
        // A writer holding the category file keeps the compaction out.
        std::optional<LockedFile> writer = LockedFile::Open(dir / "c.log", OpenMode::Change);
        ASSERT_TRUE(writer);
        r = CompactCategoryFile(dir / "c.log", dir / "c.tmp");
        EXPECT_EQ(r.Status, CompactionStatus::SourceOpenFailed);
    }
    EXPECT_EQ(ReadFile(dir / "c.log"), original);
}

TEST(StoreCompaction, FailedRenameKeepsTheOldFileAndRemovesTheWorkFile) {
    // A work file on another file system cannot be renamed over the category file.
    TempDir dir;
    const std::filesystem::path shm = "/dev/shm";
    struct stat a {};
    struct stat b {};
    SNIPCASE_REQUIRE_OR_SKIP(::stat(shm.c_str(), &b) == 0 && ::stat(dir.Path().c_str(), &a) == 0 &&
                                 a.st_dev != b.st_dev,
                             "no second file system (/dev/shm) to rename across");
    const std::filesystem::path work = shm / ("snipcase-test-" + std::to_string(::getpid()));
    const std::string original = Dead("a") + Live("b");
    WriteFile(dir / "c.log", original);
    const CompactionResult r = CompactCategoryFile(dir / "c.log", work);
    EXPECT_EQ(r.Status, CompactionStatus::ReplaceFailed);
    EXPECT_EQ(r.Message, "最適化後のファイルコピーが失敗しました。最適化は出来ていません");
    EXPECT_EQ(ReadFile(dir / "c.log"), original);
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST(StoreCompaction, FullDiskLeavesNoWorkFileAndTheNextAppendFits) {
    snipcase::testing::SmallTmpfs disk(64 * 1024);
    SNIPCASE_REQUIRE_OR_SKIP(disk.Mounted(), disk.SkipReason());
    // About 40 KiB of live records: their copy cannot fit beside them in 64 KiB.
    std::string original = Dead("gone");
    for (int i = 0; i < 40; ++i)
        original += Live("keep", {std::string(1000, 'k')});
    WriteFile(disk / "c.log", original);
    ASSERT_EQ(ReadFile(disk / "c.log"), original);

    const CompactionResult r = CompactCategoryFile(disk / "c.log", disk / "c.tmp");
    EXPECT_EQ(r.Status, CompactionStatus::WorkCreateFailed);
    EXPECT_EQ(r.Message, (disk / "c.tmp").string() + "のI/Oエラー");
    EXPECT_FALSE(std::filesystem::exists(disk / "c.tmp"));
    EXPECT_EQ(ReadFile(disk / "c.log"), original);

    // The space the work file took is free again: a memo can still be filed.
    std::optional<LockedFile> file = LockedFile::Open(disk / "c.log", OpenMode::Change);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->AppendAll(Live("after", {std::string(8000, 'a')})));
}

TEST(StoreCompaction, WorkFileHeldByAnotherCompactionIsLeftAlone) {
    TempDir dir;
    const std::string original = Dead("a") + Live("b");
    WriteFile(dir / "c.log", original);
    WriteFile(dir / "c.tmp", "another compaction's work");
    std::optional<LockedFile> other = LockedFile::Open(dir / "c.tmp", OpenMode::Change);
    ASSERT_TRUE(other);
    const CompactionResult r = CompactCategoryFile(dir / "c.log", dir / "c.tmp");
    EXPECT_EQ(r.Status, CompactionStatus::WorkCreateFailed);
    EXPECT_EQ(ReadFile(dir / "c.tmp"), "another compaction's work");
    EXPECT_EQ(ReadFile(dir / "c.log"), original);
}

// The menu and snipcase-cli name the work file by this one rule: beside the category file,
// its extension replaced, so that it is never listed as a category.
TEST(StoreCompaction, WorkFileName) {
    const struct {
        const char* file;
        const char* work;
    } cases[] = {
        {"/d/memo.Log", "/d/memo.tmp"},
        {"/d/a.b.log", "/d/a.b.tmp"},
        {"/d/表.LOG", "/d/表.tmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompactionWorkFile(c.file), std::filesystem::path(c.work)) << c.file;
}
