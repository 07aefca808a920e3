#include "core/store/ReportList.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace snipcase;

namespace {

TReportRecord Make(std::int64_t at, std::string subject, std::string window = "w",
                   std::string url = "u") {
    TReportRecord r;
    r.No = static_cast<std::int32_t>(at % 1000);
    r.HeaderPos = at;
    r.BodyPos = at + 40;
    r.EndPos = at + 100;
    r.Date = "03/01/05";
    r.Time = "10:00:00";
    r.Subject = std::move(subject);
    r.Window = std::move(window);
    r.URL = std::move(url);
    return r;
}

auto Fields(const ReportRecordView& r) {
    return std::make_tuple(r.No, r.HeaderPos, r.BodyPos, r.EndPos, r.Marked, r.Date, r.Time,
                           r.Subject, r.Window, r.URL);
}

} // namespace

TEST(StoreReportList, KeepsEveryFieldAcrossBlocksAndChunks) {
    std::vector<TReportRecord> records;
    for (std::int64_t i = 0; i < 100000; ++i) // more than two whole entry blocks
        records.push_back(Make(i * 1000 + (std::int64_t{1} << 33), "s" + std::to_string(i)));
    records[5].Subject.clear();
    records[5].Date = "03/0";                       // a short date field
    records[6].Window = std::string(3u << 20, 'x'); // larger than a text chunk
    records[7].URL = std::string("a\0b", 3);
    records[8].Marked = true;
    records[9].BodyPos = records[9].HeaderPos; // offsets are kept as given
    const TReportList list(records);
    ASSERT_EQ(list.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(Fields(list[i]), Fields(records[i])) << i;
    EXPECT_EQ(Fields(list.back()), Fields(records.back()));
    EXPECT_EQ(list.begin()[6].Window.size(), 3u << 20);
    EXPECT_EQ(list[8].ToRecord().Subject, records[8].Subject);
    EXPECT_THROW((void)list.at(records.size()), std::out_of_range);
}

TEST(StoreReportList, ChangesTouchOneEntryAndCopiesAreDeep) {
    TReportList list = {Make(0, "a"), Make(100, "b"), Make(200, "c")};
    const ReportRecordView before = list[1];
    EXPECT_TRUE(list.SetMarked(1, true));
    EXPECT_FALSE(list.SetMarked(1, true)); // no change
    TReportList copy = list;
    copy.SetMarked(1, false);
    copy.SetNo(0, 77);
    TReportRecord edited = Make(5000, "edited subject", "", "http://x/");
    edited.No = list[1].No;
    list.Replace(1, edited);
    EXPECT_EQ(Fields(list[1]), Fields(edited));
    EXPECT_EQ(before.Subject, "b"); // views of the old texts stay valid after Replace
    EXPECT_EQ(list[0].Subject, "a");
    EXPECT_EQ(list[2].Subject, "c");
    EXPECT_TRUE(list[1].Marked == false && copy[1].Subject == "b" && !copy[1].Marked);
    EXPECT_EQ(copy[0].No, 77);
    EXPECT_EQ(list[0].No, 0);
    copy = list;
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(copy[1].Subject, "edited subject");
}

// A record of the built index costs at most 64 bytes (its entry and its level-0 index) beside
// its header texts' own bytes, with the blocks and chunks it lives in counted as allocated.
// (A list still growing has at most one block and one chunk of room beside that.)
TEST(StoreReportList, IndexMemoryPerRecord) {
    constexpr std::size_t count = 200000;
    TReportList list;
    std::size_t texts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string subject = "subject " + std::to_string(i % 977);
        const std::string window = i % 3 == 0 ? "" : "Window title of memo " + std::to_string(i);
        list.Append(static_cast<std::int64_t>(i) * 300, static_cast<std::int64_t>(i) * 300 + 90,
                    static_cast<std::int64_t>(i) * 300 + 300, "26/12/15", "12:34:56", subject,
                    window, "http://example.com/");
        texts += 16 + subject.size() + window.size() + 19;
    }
    list.ShrinkToFit(); // as every scan does once the index is built
    const std::size_t level0 = count * sizeof(std::size_t);
    const double perRecord = static_cast<double>(list.MemoryBytes() + level0 - texts) / count;
    EXPECT_LE(perRecord, 64.0);
}

// A built list gives back the unused ends of its last block and chunk: at every size a record
// costs at most 64 bytes beside its texts, and the list still reads, copies and grows as
// before (a shrunk block and chunk fill up again).
TEST(StoreReportList, ShrunkListsCostLittleAndStillGrow) {
    // A first block on the heap, one doubled, a whole (mapped) first block cut where it lies,
    // and a second whole block holding one entry.
    for (const std::size_t count : {1u, 4097u, 30000u, 43691u}) {
        std::vector<TReportRecord> records;
        std::size_t texts = 0;
        for (std::size_t i = 0; i < count; ++i) {
            records.push_back(Make(static_cast<std::int64_t>(i) * 100, "s" + std::to_string(i)));
            if (i % 5 == 0) { // empty texts
                records.back().Subject.clear();
                records.back().Window.clear();
                records.back().URL.clear();
            }
            const TReportRecord& r = records.back();
            texts +=
                r.Date.size() + r.Time.size() + r.Subject.size() + r.Window.size() + r.URL.size();
        }
        TReportList list(records);
        list.ShrinkToFit();
        const double perRecord =
            static_cast<double>(list.MemoryBytes() + count * sizeof(std::size_t) - texts) / count;
        EXPECT_LE(perRecord, 64.0) << count << " records";
        const TReportList copy = list;
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(Fields(copy[i]), Fields(records[i])) << count << " records, " << i;
        for (std::size_t i = 0; i < 4100; ++i) {
            records.push_back(Make(static_cast<std::int64_t>(count + i) * 100, "more"));
            list.push_back(records.back());
        }
        ASSERT_EQ(list.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(Fields(list[i]), Fields(records[i])) << count << " records, " << i;
        list.ShrinkToFit();
        list.ShrinkToFit(); // twice changes nothing
        EXPECT_EQ(Fields(list.back()), Fields(records.back()));
    }
    TReportList empty;
    empty.ShrinkToFit();
    EXPECT_EQ(empty.MemoryBytes(), 0u);
    empty.push_back(Make(0, ""));
    empty.ShrinkToFit();
    EXPECT_EQ(empty[0].Subject, "");
}

// A scan's part lists join the index in order (their entries copied, their text chunks handed
// over) and are then refilled by later parts: the joined records keep every field (texts of
// every size, empty ones, one larger than a chunk) and stay as they were while the emptied
// list is filled with other records.
TEST(StoreReportList, TakenPartsKeepTheirRecordsAndEmptiedListsRefill) {
    const auto part = [](std::int64_t from, std::size_t count, const std::string& tag) {
        std::vector<TReportRecord> records;
        for (std::size_t i = 0; i < count; ++i) {
            const auto at = from + static_cast<std::int64_t>(i) * 100;
            records.push_back(Make(at, tag + std::to_string(i), i % 4 == 0 ? "" : "w" + tag));
        }
        records[count / 2].Window = std::string(3u << 20, 'x'); // larger than a text chunk
        records[count / 2 + 1].Marked = true;
        return records;
    };
    TReportList index;
    index.ReserveLarge();
    std::vector<TReportRecord> expected;
    TReportList scratch;
    const std::pair<std::int64_t, std::size_t> parts[] = {
        {0, 50000}, {5000000, 7}, {6000000, 20000}};
    for (const auto& [from, count] : parts) {
        scratch.ReserveLarge();
        const std::vector<TReportRecord> records = part(from, count, std::to_string(from));
        for (const TReportRecord& r : records)
            scratch.push_back(r);
        index.AppendTaking(scratch);
        EXPECT_TRUE(scratch.empty());
        expected.insert(expected.end(), records.begin(), records.end());
    }
    // Records appended after the joins go on into the last chunk taken.
    const TReportRecord late = Make(9000000, "late", "after the parts");
    index.push_back(late);
    expected.push_back(late);
    index.ShrinkToFit();
    ASSERT_EQ(index.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(Fields(index[i]), Fields(expected[i])) << i;
    // A list filled again with fewer records than it once held gives back the blocks it no
    // longer uses.
    const std::size_t before = scratch.MemoryBytes();
    std::vector<TReportRecord> few;
    for (std::int64_t i = 0; i < 9; ++i)
        few.push_back(Make(7000000 + i * 100, "few" + std::to_string(i)));
    for (const TReportRecord& r : few)
        scratch.push_back(r);
    scratch.ShrinkToFit();
    EXPECT_LT(scratch.MemoryBytes(), before / 2);
    ASSERT_EQ(scratch.size(), few.size());
    for (std::size_t i = 0; i < few.size(); ++i)
        ASSERT_EQ(Fields(scratch[i]), Fields(few[i])) << i;
}

// Joins leave no mostly empty chunk behind each part: parts whose texts fill less than a chunk
// are copied into the index's chunk, and a part that filled chunks hands them over, closing the
// chunk the index's texts went into until then.
TEST(StoreReportList, JoinsLeaveNoMostlyEmptyChunks) {
    struct Case {
        int Records;              // a part
        std::size_t SubjectBytes; // each record's
    };
    // 7 short records: copied. 6 records of 400,000 bytes: a chunk and a bit each, taken.
    for (const Case c : {Case{7, 8}, Case{6, 400000}}) {
        SCOPED_TRACE(c.SubjectBytes);
        TReportList index;
        index.ReserveLarge();
        TReportList part;
        std::vector<TReportRecord> expected;
        std::size_t texts = 0;
        for (int p = 0; p < 10; ++p) {
            part.ReserveLarge(); // a whole chunk, as a large scan's parts get
            for (int i = 0; i < c.Records; ++i) {
                expected.push_back(Make(p * 1000 + i * 10, std::string(c.SubjectBytes, 'a' + p)));
                texts += expected.back().Subject.size() + 20;
                part.push_back(expected.back());
            }
            index.AppendTaking(part);
            EXPECT_TRUE(part.empty());
        }
        index.ShrinkToFit();
        ASSERT_EQ(index.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(Fields(index[i]), Fields(expected[i])) << i;
        // The texts, the entries and at most a chunk's worth of unused ends.
        EXPECT_LT(index.MemoryBytes(), texts + (std::size_t{2} << 20));
    }
}
