// Appends to files whose last record was cut short: the new record must start a line of its
// own under the line rule, and no byte already in the file may change. The literal line-rule
// model is the judge, not the last byte of the file.

#include "LineRuleModel.h"
#include "StoreTestSupport.h"
#include "core/store/LineTail.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordFormat.h"

#include <gtest/gtest.h>
#include <random>

using namespace snipcase;
using snipcase::testing::ReadFile;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::string Rec(std::string_view date, std::string_view subject) {
    return BuildRecord(date, "12:00:00", subject, "w", "u", {"text"});
}

// The open line at the end of the file as the literal model sees it.
std::int64_t ModelOpenLine(const std::filesystem::path& path) {
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    const std::vector<model::Line> lines = model::ReadLines(file->Descriptor());
    if (lines.empty() || !lines.back().IsPiece || lines.back().Length == 4000)
        return 0;
    return lines.back().Length;
}

TReportList ModelScan(const std::filesystem::path& path) {
    std::optional<LockedFile> file = LockedFile::Open(path, OpenMode::Read);
    std::vector<TReportRecord> records =
        model::Scan(model::ReadLines(file->Descriptor()), file->Size());
    model::SetDigests(records, ReadFile(path));
    return TReportList(records);
}

// Appends a record with subject "new" and checks, with the model: the old bytes are intact,
// only a line end was put between them and the record, and the record is the last listed one.
// lineEndSize receives the number of bytes put before the record.
void ExpectAppendStartsALine(const std::filesystem::path& path, const std::string& before,
                             std::size_t* lineEndSize = nullptr) {
    const std::string record = Rec("26/12/15", "new");
    ASSERT_TRUE(AppendRecord(path, record).Ok);
    const std::string after = ReadFile(path);
    ASSERT_EQ(after.compare(0, before.size(), before), 0) << "bytes already there changed";
    const std::string added = after.substr(before.size());
    ASSERT_GE(added.size(), record.size());
    const std::string lineEnd = added.substr(0, added.size() - record.size());
    EXPECT_TRUE(lineEnd.empty() || lineEnd == "\r\n" || lineEnd == "\r") << lineEnd.size();
    if (lineEndSize != nullptr)
        *lineEndSize = lineEnd.size();
    EXPECT_EQ(added.substr(lineEnd.size()), record);
    const TReportList list = ModelScan(path);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().Subject, "new");
    EXPECT_EQ(list.back().HeaderPos, static_cast<std::int64_t>(before.size() + lineEnd.size()));
    EXPECT_EQ(list.back().EndPos, static_cast<std::int64_t>(after.size()));
}

} // namespace

TEST(StoreTornTail, EveryAppendStartsItsHeaderOnALineOfItsOwn) {
    const std::string header = "!HEaDER 26/12/14\t09:00:00\tsub\twin\turl";
    const struct {
        const char* name;
        std::string tail;
        std::size_t lineEndAdded;
    } cases[] = {
        {"healthy file", "", 0},
        {"no CR", "half a line", 2},
        {"lone CR", "line\r", 0},
        {"LF only", "line\n", 2},
        {"break inside a header", header.substr(0, 20), 2},
        {"whole header without its CR LF", header, 2},
        {"header cut after its CR", header + "\r", 0},
        {"3998 bytes, no CR", std::string(3998, 'x'), 2},
        {"3998 bytes and CR LF", std::string(3998, 'x') + "\r\n", 0},
        {"3999 bytes, no CR", std::string(3999, 'x'), 1},
        {"3999 bytes and CR LF", std::string(3999, 'x') + "\r\n", 2},
        {"3999 bytes and CR", std::string(3999, 'x') + "\r", 0},
        {"4000 bytes, no CR", std::string(4000, 'x'), 0},
        {"7999 bytes, no CR", std::string(7999, 'x'), 1},
        {"7999 bytes and CR LF", std::string(7999, 'x') + "\r\n", 2},
        {"LF-only lines over 64 KiB", std::string(70000, 'y') + "\n" + std::string(10, 'z'), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string before = Rec("26/12/14", "old") + c.tail;
        WriteFile(dir / "c.Log", before);
        std::size_t lineEnd = 99;
        ExpectAppendStartsALine(dir / "c.Log", before, &lineEnd);
        EXPECT_EQ(lineEnd, c.lineEndAdded);
    }
}

TEST(StoreTornTail, OpenLineMatchesTheModelOnTornGeneratedFiles) {
    std::mt19937 random(20261215);
    for (unsigned seed = 1; seed <= 150; ++seed) {
        TempDir dir;
        std::string bytes = snipcase::testing::GenerateTrickyFile(seed, 30000);
        bytes.resize(random() % (bytes.size() + 1)); // torn anywhere
        WriteFile(dir / "c.Log", bytes);
        {
            std::optional<LockedFile> file = LockedFile::Open(dir / "c.Log", OpenMode::Read);
            ASSERT_TRUE(file);
            const std::optional<std::int64_t> open = OpenLineLength(*file, file->Size());
            ASSERT_TRUE(open);
            ASSERT_EQ(*open, ModelOpenLine(dir / "c.Log")) << "seed " << seed;
        }
        ExpectAppendStartsALine(dir / "c.Log", bytes);
        if (::testing::Test::HasFailure())
            FAIL() << "seed " << seed;
    }
}

TEST(StoreTornTail, CopyAndSaveOntoTornFilesKeepEveryRecord) {
    TempDir dir;
    WriteFile(dir / "from.Log", Rec("26/12/01", "a") + Rec("26/12/02", "b") + "torn tail");
    WriteFile(dir / "to.Log", Rec("26/12/03", "c") + "!HEaDER 26/12/");
    TReportList list = ModelScan(dir / "from.Log");
    ASSERT_EQ(list.size(), 2u);
    list.SetMarked(0, true);
    list.SetMarked(1, true);
    ASSERT_TRUE(CopyMarkedRecords(dir / "from.Log", dir / "to.Log", list).Ok);
    std::vector<std::string> subjects;
    for (const ReportRecordView r : ModelScan(dir / "to.Log"))
        subjects.emplace_back(r.Subject);
    // The torn header becomes a record of its own once it has a line end; nothing is lost.
    EXPECT_EQ(subjects, (std::vector<std::string>{"c", "", "a", "b"}));

    TReportRecord entry = list[0].ToRecord();
    ASSERT_TRUE(SaveEditedRecord(dir / "from.Log", entry, "edited", "w", "u", "new text\r\n").Ok);
    const TReportList saved = ModelScan(dir / "from.Log");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].Subject, "b");
    EXPECT_EQ(saved[1].Subject, "edited");
    EXPECT_EQ(saved[1].HeaderPos, entry.HeaderPos);
    EXPECT_EQ(saved[1].BodyPos, entry.BodyPos);
}
