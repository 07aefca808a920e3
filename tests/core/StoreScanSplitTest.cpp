// A scan divided among threads: where a part may start, and that the joined parts give what
// the literal line-rule model gives for the whole file (the index, its digests and numbers,
// the counts and the hits), whatever the part size and the number of threads.

#include "LineRuleModel.h"
#include "StoreTestSupport.h"
#include "core/store/CategoryScanner.h"
#include "core/store/LineAnchor.h"
#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"
#include "core/store/ScanSplit.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace snipcase;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::vector<model::Line> ModelLines(const std::filesystem::path& path) {
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    EXPECT_TRUE(file);
    return file ? model::ReadLines(file->Descriptor()) : std::vector<model::Line>{};
}

std::set<std::int64_t> LineStarts(const std::vector<model::Line>& lines, std::int64_t offset) {
    std::set<std::int64_t> starts;
    for (const model::Line& line : lines)
        starts.insert(offset + line.Start);
    return starts;
}

// The splits the tests run: parts from a byte to a few windows, one to three threads.
const ScanSplit Splits[] = {{1, 2}, {37, 3}, {500, 2}, {4000, 1}, {4001, 2}, {9000, 3}};

} // namespace

// Every place SureLineStartAfterCr names starts a line of the rule wherever the reading began
// before it: from the file's start (the literal model) and from every offset of the 4002 bytes
// before its CR (the block reader started there, which the scanner fuzzer holds to the model).
TEST(StoreScanSplit, SurePlacesStartALineWhateverCameBefore) {
    TempDir dir;
    std::size_t checked = 0;
    for (unsigned seed = 300; seed < 306; ++seed) {
        const std::string bytes = snipcase::testing::GenerateTrickyFile(seed, 20000);
        const auto length = static_cast<std::int64_t>(bytes.size());
        const auto at = [&](std::int64_t pos) { return bytes[static_cast<std::size_t>(pos)]; };
        WriteFile(dir / "c.Log", bytes);
        const std::set<std::int64_t> whole = LineStarts(ModelLines(dir / "c.Log"), 0);
        std::optional<LockedFile> file = LockedFile::Open(dir / "c.Log", OpenMode::Read);
        ASSERT_TRUE(file);
        LineReader reader(*file, 1 << 16);
        std::size_t found = 0;
        for (std::int64_t cr = 4002; cr < length && found < 8; ++cr) {
            if (bytes[static_cast<std::size_t>(cr)] != '\r')
                continue;
            const std::int64_t start = SureLineStartAfterCr(cr, length, at);
            if (start < 0)
                continue;
            ++found;
            ASSERT_TRUE(whole.count(start)) << "seed " << seed << " CR at " << cr;
            for (std::int64_t from = cr - 4002; from <= cr; ++from) {
                reader.StartAt(from);
                RuleLine line;
                while (reader.Position() < start && reader.Next(line)) {
                }
                ASSERT_EQ(reader.Position(), start)
                    << "seed " << seed << " CR at " << cr << " reading from " << from;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0u);
}

// The parts of a file start at its lines, in order, as many as the part size asks for where the
// file offers places to cut; a file shorter than two parts stays whole.
TEST(StoreScanSplit, PartsStartAtLinesOfTheWholeFile) {
    TempDir dir;
    const std::string bytes = snipcase::testing::GenerateTrickyFile(400, 200000);
    WriteFile(dir / "c.Log", bytes);
    const std::set<std::int64_t> starts = LineStarts(ModelLines(dir / "c.Log"), 0);
    std::optional<LockedFile> file = LockedFile::Open(dir / "c.Log", OpenMode::Read);
    ASSERT_TRUE(file);
    const auto length = static_cast<std::int64_t>(bytes.size());
    const auto at = [&](std::int64_t pos) { return bytes[static_cast<std::size_t>(pos)]; };
    std::size_t surePlaces = 0;
    for (std::int64_t cr = 1; cr < length; ++cr)
        if (bytes[static_cast<std::size_t>(cr)] == '\r') {
            const std::int64_t start = SureLineStartAfterCr(cr, length, at);
            surePlaces += start >= 0 && start < length;
        }
    ASSERT_GT(surePlaces, 20u);
    for (const std::int64_t partBytes : {1, 100, 5000, 50000}) {
        const std::vector<ScanPart> parts = SplitForScan(*file, length, {partBytes, 2});
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts.front().Start, 0);
        EXPECT_EQ(parts.back().Stop, ScanUnbounded);
        EXPECT_GE(parts.size(), partBytes == 1 ? surePlaces / 2 : 2) << "part size " << partBytes;
        for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
            EXPECT_EQ(parts[k].Stop, parts[k + 1].Start);
            EXPECT_LT(parts[k].Start, parts[k].Stop);
            EXPECT_TRUE(starts.count(parts[k].Stop))
                << "part size " << partBytes << " cut at " << parts[k].Stop;
        }
    }
    EXPECT_EQ(SplitForScan(*file, length, {length / 2 + 1, 2}).size(), 1u);
}

// The index of a split scan is the model's for the whole file, record for record, with the
// same sort and numbers; the count and the hits of a split count are the model's too.
TEST(StoreScanSplit, SplitScansMatchTheLiteralModel) {
    TempDir dir;
    std::vector<std::string> files;
    for (unsigned seed = 500; seed < 510; ++seed)
        files.push_back(snipcase::testing::GenerateTrickyFile(seed, 40000));
    // A memo far longer than the parts: the part that holds its header reads on through the
    // others to close it.
    files.push_back(BuildRecord("24/01/01", "00:00:01", "a", "w", "u", {"x"}) +
                    BuildRecord("24/01/02", "00:00:02", "b", "w", "u",
                                std::vector<std::string>(400, "line\r")) +
                    BuildRecord("24/01/03", "00:00:03", "c", "w", "u", {"y"}));
    // Usual stamps, then one of another shape far into the file: the split scans learn it
    // only after they have ordered most of the records by number.
    std::string lateOddStamp;
    for (int i = 0; i < 300; ++i)
        lateOddStamp +=
            BuildRecord("24/0" + std::to_string(1 + i % 9) + "/1" + std::to_string(i % 7),
                        "10:00:0" + std::to_string(i % 3), "s", "w", "u", {"x"});
    lateOddStamp += BuildRecord("2024/01/01", "10:00:00", "s", "w", "u", {"x"}) +
                    BuildRecord("24/01/11", "10:00:00", "s", "w", "u", {"x"});
    files.push_back(lateOddStamp);
    // Stamps in date order, as appends leave a file, in runs of three equal ones; then the same
    // with a last record older than the one before it.
    std::string inDateOrder;
    for (int i = 0; i < 300; ++i)
        inDateOrder += BuildRecord("24/03/" + std::to_string(10 + i / 30),
                                   "10:00:0" + std::to_string(i / 3 % 10), "s", "w", "u", {"x"});
    files.push_back(inDateOrder);
    files.push_back(inDateOrder + BuildRecord("24/03/19", "10:00:08", "s", "w", "u", {"x"}));
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string& bytes = files[f];
        WriteFile(dir / "c.Log", bytes);
        std::vector<TReportRecord> expected =
            model::Scan(ModelLines(dir / "c.Log"), static_cast<std::int64_t>(bytes.size()));
        model::SetDigests(expected, bytes);
        const ScanResult whole = ScanCategoryFile(dir / "c.Log", {}, {ScanUnbounded, 1});
        // Newest first, equal stamps in file order, numbered from the oldest.
        TLevelList newestFirst(expected.size());
        std::iota(newestFirst.begin(), newestFirst.end(), std::size_t{0});
        std::stable_sort(newestFirst.begin(), newestFirst.end(), [&](std::size_t a, std::size_t b) {
            return CompareDateTime(expected[a], expected[b], -1) < 0;
        });
        ASSERT_EQ(whole.Level0, newestFirst) << "file " << f;
        for (std::size_t i = 0; i < newestFirst.size(); ++i)
            ASSERT_EQ(whole.Records[newestFirst[i]].No,
                      static_cast<std::int32_t>(newestFirst.size() - i));
        std::size_t expectedHits = 0;
        for (const TReportRecord& r : expected)
            expectedHits += bytes
                                .substr(static_cast<std::size_t>(r.HeaderPos),
                                        static_cast<std::size_t>(r.EndPos - r.HeaderPos))
                                .find("sub") != std::string::npos;
        for (const ScanSplit& split : Splits) {
            SCOPED_TRACE("file " + std::to_string(f) + " part " + std::to_string(split.PartBytes) +
                         " threads " + std::to_string(split.Threads));
            const ScanResult scan = ScanCategoryFile(dir / "c.Log", {}, split);
            ASSERT_TRUE(scan.Opened && !scan.ReadError && !scan.Cancelled);
            ASSERT_EQ(scan.Records.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const ReportRecordView got = scan.Records[i];
                const TReportRecord& want = expected[i];
                ASSERT_EQ(std::tie(got.HeaderPos, got.BodyPos, got.EndPos, got.Date, got.Time,
                                   got.Subject, got.Window, got.URL, got.Digest),
                          std::tie(want.HeaderPos, want.BodyPos, want.EndPos, want.Date, want.Time,
                                   want.Subject, want.Window, want.URL, want.Digest))
                    << "record " << i;
                ASSERT_EQ(got.No, whole.Records[i].No) << "record " << i;
            }
            EXPECT_EQ(scan.Level0, whole.Level0);
            // A scan for reading only: the same index, without the digests.
            const ScanResult read =
                ScanCategoryFile(dir / "c.Log", {}, split, RecordDigests::Skipped);
            const std::uint32_t noDigest = 0;
            ASSERT_EQ(read.Records.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const ReportRecordView got = read.Records[i];
                const ReportRecordView want = scan.Records[i];
                ASSERT_EQ(std::tie(got.HeaderPos, got.BodyPos, got.EndPos, got.Date, got.Time,
                                   got.Subject, got.Window, got.URL, got.No, got.Digest),
                          std::tie(want.HeaderPos, want.BodyPos, want.EndPos, want.Date, want.Time,
                                   want.Subject, want.Window, want.URL, want.No, noDigest))
                    << "record " << i;
            }
            EXPECT_EQ(read.Level0, whole.Level0);

            const RecordCountResult count = CountLiveRecords(
                dir / "c.Log",
                [](std::string_view record) { return record.find("sub") != std::string::npos; },
                split, 4000);
            ASSERT_TRUE(count.Ok);
            EXPECT_EQ(count.Records, expected.size());
            EXPECT_EQ(count.Passed, expectedHits);
            const RecordCountResult all = CountLiveRecords(dir / "c.Log", {}, split);
            EXPECT_EQ(all.Records, expected.size());
            EXPECT_EQ(all.Passed, expected.size());
        }
    }
}

// Progress over a split scan still runs from 0 to the file's length without going back, and
// stopping it leaves nothing, whichever thread was busy with which part.
TEST(StoreScanSplit, ProgressAndStopOverParts) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += BuildRecord("03/01/05", "00:00:00", "s", "w", "u", {std::string(1000, 'x')});
    WriteFile(dir / "big.Log", bytes);
    const auto total = static_cast<std::int64_t>(bytes.size());
    std::vector<std::int64_t> done;
    const ScanResult full = ScanCategoryFile(dir / "big.Log",
                                             [&](std::int64_t d, std::int64_t all) {
                                                 EXPECT_EQ(all, total);
                                                 done.push_back(d);
                                                 return true;
                                             },
                                             {100000, 2});
    EXPECT_EQ(full.Records.size(), 3000u);
    ASSERT_GE(done.size(), 2u);
    EXPECT_EQ(done.front(), 0);
    EXPECT_EQ(done.back(), total);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));

    int calls = 0;
    const ScanResult stopped = ScanCategoryFile(
        dir / "big.Log", [&](std::int64_t, std::int64_t) { return ++calls < 2; }, {100000, 2});
    EXPECT_TRUE(stopped.Cancelled);
    EXPECT_FALSE(stopped.ReadError);
    EXPECT_TRUE(stopped.Records.empty());
    EXPECT_TRUE(stopped.Level0.empty());
}

// Where the system gives no further thread (a user at the process limit), the scan runs its
// parts on the calling thread instead of failing or ending the program.
TEST(StoreScanSplit, AScanWithoutFurtherThreadsRunsOnTheCallingOne) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a child as a user at a process limit of 0";
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += BuildRecord("03/01/05", "00:00:00", "s", "w", "u", {std::string(100, 'x')});
    WriteFile(dir / "c.Log", bytes);
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit binds users other than root; nobody has no process to spare under it.
        const rlimit none{0, 0};
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::setrlimit(RLIMIT_NPROC, &none) != 0)
            ::_exit(3);
        const ScanResult scan = ScanCategoryFile(dir / "c.Log", {}, {1000, 3});
        ::_exit(scan.Opened && !scan.ReadError && scan.Records.size() == 200 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the scan ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
