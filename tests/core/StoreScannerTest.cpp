// The scanner's index: offsets, fields, the header acceptance rules, sorting and numbering.

#include "LineRuleModel.h"
#include "StoreTestSupport.h"
#include "core/store/CategoryScanner.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordFormat.h"

#include <gtest/gtest.h>

using namespace snipcase;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::string Rec(std::string_view date, std::string_view time, std::string_view subject,
                const std::vector<std::string>& lines = {"body"}) {
    return BuildRecord(date, time, subject, "win", "http://x", lines);
}

std::string Deleted(std::string record) {
    record[0] = '~';
    return record;
}

ScanResult ScanBytes(const TempDir& dir, const std::string& bytes) {
    WriteFile(dir / "c.Log", bytes);
    return ScanCategoryFile(dir / "c.Log");
}

} // namespace

TEST(StoreScanner, GetTabField) {
    struct Case {
        std::string_view line;
        int n;
        std::string_view expected;
    } const cases[] = {
        {"", 1, ""},
        {"a", 1, "a"},
        {"a", 2, ""},
        {"a\tb\tc", 2, "b"},
        {"a\t\tc", 2, ""},
        {"a\tb\tc", 3, "c"},
        {"a\tb\t", 3, ""},
        {"a\tb\t", 4, ""},
        {"\x95\t\x95", 2, "\x95"}, // a lead byte before a TAB does not swallow it
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTabField(c.line, c.n), c.expected) << c.line << " #" << c.n;
}

TEST(StoreScanner, OffsetsAndEndsAroundDeletedRecords) {
    TempDir dir;
    const std::string a = Rec("03/01/05", "10:00:00", "A");
    const std::string b = Deleted(Rec("03/01/06", "10:00:00", "B"));
    const std::string c = Rec("03/01/07", "10:00:00", "C", {"tail"});
    const std::string lead = "stray line\r\n";
    const ScanResult scan = ScanBytes(dir, lead + a + b + c + "no cr at end");
    ASSERT_TRUE(scan.Opened);
    ASSERT_EQ(scan.Records.size(), 2u);
    const ReportRecordView ra = scan.Records[0];
    const ReportRecordView rc = scan.Records[1];
    const auto la = static_cast<std::int64_t>(lead.size());
    EXPECT_EQ(ra.HeaderPos, la);
    EXPECT_EQ(ra.BodyPos, la + static_cast<std::int64_t>(a.find("body")));
    EXPECT_EQ(ra.EndPos, la + static_cast<std::int64_t>(a.size())); // B's header ends A
    EXPECT_EQ(rc.HeaderPos, la + static_cast<std::int64_t>(a.size() + b.size()));
    EXPECT_EQ(rc.EndPos, static_cast<std::int64_t>(lead.size() + a.size() + b.size() + c.size() +
                                                   12)); // the file length
    EXPECT_EQ(ra.Subject, "A");
    EXPECT_EQ(ra.Window, "win");
    EXPECT_EQ(ra.URL, "http://x");
    EXPECT_EQ(rc.Date, "03/01/07");
    EXPECT_EQ(rc.Time, "10:00:00");
}

TEST(StoreScanner, HeaderAcceptance) {
    struct Case {
        const char* name;
        std::string header; // followed by CR LF and a body line
        bool listed;
        std::string date, time, subject, url;
    } const cases[] = {
        {"marker and date only", "!HEaDER 03/01/05", true, "03/01/05", "", "", ""},
        {"time of 9 bytes", "!HEaDER 03/01/05\t10:00:000\ts", false, "", "", "", ""},
        {"long first field", "!HEaDER 03/01/05XYZ\t1\ts\tw\tu\textra", true, "03/01/05", "1", "s",
         "u"},
        {"short first field", "!HEaDER 03\t1", true, "03", "1", "", ""},
        {"lower-case marker", "!header 03/01/05\t1", false, "", "", "", ""},
        {"nul cuts the fields", std::string("!HEaDER 03/01/05\t1\tsu\0b\tw", 26), true, "03/01/05",
         "1", "su", ""},
        {"nul inside the marker", std::string("!HEaD\0R 03/01/05\t1", 18), false, "", "", "", ""},
        {"fields not trimmed", "!HEaDER 03/01/05\t1\t s \tw\t u ", true, "03/01/05", "1", " s ",
         " u "},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResult scan = ScanBytes(dir, c.header + "\r\nline\r\n\r\n");
        ASSERT_EQ(scan.Records.size(), c.listed ? 1u : 0u);
        if (!c.listed)
            continue;
        EXPECT_EQ(scan.Records[0].Date, c.date);
        EXPECT_EQ(scan.Records[0].Time, c.time);
        EXPECT_EQ(scan.Records[0].Subject, c.subject);
        EXPECT_EQ(scan.Records[0].URL, c.url);
    }
}

TEST(StoreScanner, RejectedHeadersBelongToThePreviousRecord) {
    TempDir dir;
    const std::string first = Rec("03/01/05", "10:00:00", "first");
    const std::string longSubject = Rec("03/01/06", "10:00:00", std::string(3990, 's'));
    const std::string afterLongLine = "!HEaDER 03/01/07\t1\r\n\r\n";
    const std::string bytes = first + longSubject + std::string(3999, 'x') + "\r\n" + afterLongLine;
    const ScanResult scan = ScanBytes(dir, bytes);
    ASSERT_EQ(scan.Records.size(), 1u);
    EXPECT_EQ(scan.Records[0].EndPos, static_cast<std::int64_t>(bytes.size()));
}

TEST(StoreScanner, SortsNewestFirstAndNumbersOldestOne) {
    TempDir dir;
    const ScanResult scan =
        ScanBytes(dir, Rec("03/01/05", "00:00:00", "a") + Rec("02/12/31", "23:59:59", "b") +
                           Rec("03/01/04", "12:00:00", "c") + Rec("03/01/04", "12:00:01", "d"));
    ASSERT_EQ(scan.Records.size(), 4u);
    EXPECT_EQ(scan.Level0, (TLevelList{0, 3, 2, 1}));
    EXPECT_EQ(scan.Records[0].No, 4);
    EXPECT_EQ(scan.Records[1].No, 1);
    EXPECT_EQ(scan.Records[2].No, 2);
    EXPECT_EQ(scan.Records[3].No, 3);
    for (const ReportRecordView r : scan.Records)
        EXPECT_FALSE(r.Marked);
}

TEST(StoreScanner, EmptyAndRecordlessFiles) {
    TempDir dir;
    const std::string cases[] = {"", Deleted(Rec("03/01/05", "1", "x")), "just text\r\n",
                                 std::string(10000, '\0')};
    for (const std::string& bytes : cases) {
        const ScanResult scan = ScanBytes(dir, bytes);
        EXPECT_TRUE(scan.Opened);
        EXPECT_TRUE(scan.ListEmpty());
        EXPECT_TRUE(scan.Level0.empty());
        EXPECT_TRUE(scan.Message.empty());
    }
}

TEST(StoreScanner, OpenFailuresGiveThePathAndIoError) {
    TempDir dir;
    std::filesystem::create_directory(dir / "d.Log");
    for (const char* name : {"missing.Log", "d.Log"}) {
        const ScanResult scan = ScanCategoryFile(dir / name);
        EXPECT_FALSE(scan.Opened);
        EXPECT_TRUE(scan.ListEmpty());
        EXPECT_EQ(scan.Message, (dir / name).string() + "のI/Oエラー");
    }
}

TEST(StoreScanner, MatchesLiteralModelOnGeneratedFiles) {
    TempDir dir;
    for (unsigned seed = 100; seed < 130; ++seed) {
        const std::string bytes = snipcase::testing::GenerateTrickyFile(seed, 60000);
        const ScanResult scan = ScanBytes(dir, bytes);
        std::optional<LockedFile> file = LockedFile::Open(dir / "c.Log", OpenMode::Read);
        ASSERT_TRUE(file);
        std::vector<TReportRecord> expected = model::Scan(model::ReadLines(file->Descriptor()),
                                                          static_cast<std::int64_t>(bytes.size()));
        model::SetDigests(expected, bytes);
        ASSERT_EQ(scan.Records.size(), expected.size()) << "seed " << seed;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const ReportRecordView got = scan.Records[i];
            const TReportRecord& want = expected[i];
            ASSERT_EQ(std::tie(got.HeaderPos, got.BodyPos, got.EndPos, got.Date, got.Time,
                               got.Subject, got.Window, got.URL, got.Digest),
                      std::tie(want.HeaderPos, want.BodyPos, want.EndPos, want.Date, want.Time,
                               want.Subject, want.Window, want.URL, want.Digest))
                << "seed " << seed << " record " << i;
        }
    }
}

// The one-pass walk over the live records (count and grep --count) gives the index's offsets
// and each record's own bytes, whatever the read buffer's size: records far larger than the
// buffer make it grow, and refills land at every place of a record.
TEST(StoreScanner, RecordPassMatchesLiteralModel) {
    TempDir dir;
    std::vector<std::string> files;
    for (unsigned seed = 200; seed < 215; ++seed)
        files.push_back(snipcase::testing::GenerateTrickyFile(seed, 60000));
    const std::vector<std::string> huge(30, std::string(1500, 'x'));
    files.push_back(Rec("24/01/01", "00:00:01", "a") + Rec("24/01/02", "00:00:02", "b", huge) +
                    Deleted(Rec("24/01/03", "00:00:03", "c", huge)) +
                    Rec("24/01/04", "00:00:04", "d", huge));
    files.push_back("");
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string& bytes = files[f];
        WriteFile(dir / "c.Log", bytes);
        std::optional<LockedFile> file = LockedFile::Open(dir / "c.Log", OpenMode::Read);
        ASSERT_TRUE(file);
        const std::vector<TReportRecord> expected = model::Scan(
            model::ReadLines(file->Descriptor()), static_cast<std::int64_t>(bytes.size()));
        for (const std::size_t bufferSize : {4000, 4001, 5003, 8192, 1 << 20}) {
            std::vector<RecordSpan> spans;
            bool bytesMatch = true;
            const RecordPassResult pass = ForEachLiveRecord(
                dir / "c.Log",
                [&](const RecordSpan& span, std::string_view recordBytes) {
                    spans.push_back(span);
                    const auto from = static_cast<std::size_t>(span.HeaderPos);
                    bytesMatch =
                        bytesMatch &&
                        recordBytes == std::string_view(bytes).substr(
                                           from, static_cast<std::size_t>(span.EndPos) - from);
                },
                bufferSize);
            ASSERT_TRUE(pass.Ok);
            ASSERT_EQ(pass.Records, expected.size()) << "file " << f << " buffer " << bufferSize;
            ASSERT_EQ(spans.size(), expected.size()) << "file " << f << " buffer " << bufferSize;
            EXPECT_TRUE(bytesMatch) << "file " << f << " buffer " << bufferSize;
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(std::tie(spans[i].HeaderPos, spans[i].BodyPos, spans[i].EndPos),
                          std::tie(expected[i].HeaderPos, expected[i].BodyPos, expected[i].EndPos))
                    << "file " << f << " buffer " << bufferSize << " record " << i;
            // Counting alone (no visit) counts the same records.
            EXPECT_EQ(ForEachLiveRecord(dir / "c.Log", {}, bufferSize).Records, expected.size());
        }
    }
    const RecordPassResult missing = ForEachLiveRecord(dir / "x.Log", {});
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Message, (dir / "x.Log").string() + "のI/Oエラー");
}

TEST(StoreScanner, ReadRecordRange) {
    TempDir dir;
    WriteFile(dir / "c.Log", "0123456789");
    EXPECT_EQ(ReadRecordRange(dir / "c.Log", 2, 5).Bytes, "234");
    EXPECT_EQ(ReadRecordRange(dir / "c.Log", 8, 500).Bytes, "89"); // file shrank meanwhile
    EXPECT_EQ(ReadRecordRange(dir / "c.Log", 50, 60).Bytes, "");
    EXPECT_TRUE(ReadRecordRange(dir / "c.Log", 5, 5).Ok);
    const RangeResult missing = ReadRecordRange(dir / "x.Log", 0, 1);
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Message, (dir / "x.Log").string() + "のI/Oエラー");
}

// The progress hook hears the bytes done of the file's length, first once the file is open
// and last at its end; stopping it leaves a cancelled scan that keeps nothing.
TEST(StoreScanner, ProgressReportsAndStops) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += Rec("03/01/05", "00:00:00", "subject") + std::string(1000, 'x') + "\r\n";
    WriteFile(dir / "big.Log", bytes);
    const auto total = static_cast<std::int64_t>(bytes.size());
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    const ScanResult full =
        ScanCategoryFile(dir / "big.Log", [&](std::int64_t done, std::int64_t all) {
            reports.emplace_back(done, all);
            return true;
        });
    EXPECT_FALSE(full.Cancelled);
    EXPECT_EQ(full.Records.size(), 3000u);
    ASSERT_GE(reports.size(), 3u); // about one a MiB of a 3 MiB file, and the ends
    EXPECT_EQ(reports.front(), std::make_pair(std::int64_t{0}, total));
    EXPECT_EQ(reports.back(), std::make_pair(total, total));
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

    int calls = 0;
    const ScanResult stopped = ScanCategoryFile(dir / "big.Log", [&](std::int64_t, std::int64_t) {
        return ++calls < 2; // stops at the second report
    });
    EXPECT_TRUE(stopped.Cancelled);
    EXPECT_TRUE(stopped.Opened);
    EXPECT_FALSE(stopped.ReadError);
    EXPECT_TRUE(stopped.Records.empty());
    EXPECT_TRUE(stopped.Level0.empty());
    EXPECT_TRUE(stopped.Message.empty());
}
