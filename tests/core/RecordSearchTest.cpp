#include "core/search/RecordSearch.h"
#include "RequireOrSkip.h"
#include "core/search/Comparators.h"
#include "core/search/Keywords.h"
#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace snipcase;
namespace fs = std::filesystem;

namespace {

class RecordSearchTest : public ::testing::Test {
protected:
    void SetUp() override { path = temp / "memo.Log"; }

    void Write(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        scan = ScanCategoryFile(path);
        ASSERT_TRUE(scan.Opened);
    }
    // The memo numbers (No) of the hits of keywordText at precision, in level 0 order.
    std::vector<int> Grep(const std::string& keywordText, int precision) {
        const PreparedSearch search(SearchKeywords(keywordText), SwitchesForPrecision(precision));
        const LevelSearchResult result = SearchLevel(path, scan.Records, scan.Level0, search);
        EXPECT_TRUE(result.Ok) << result.Message;
        std::vector<int> numbers;
        for (const std::size_t i : result.Hits)
            numbers.push_back(scan.Records[i].No);
        return numbers;
    }

    snipcase::testing::TempDir temp;
    fs::path path;
    ScanResult scan;
};

std::string Record(const char* date, const char* subject, const std::string& body) {
    return BuildRecord(date, "12:00:00", Utf8ToCp932(subject), "win", "http://x/", {body});
}

} // namespace

TEST_F(RecordSearchTest, WholeRecordIsSearchedHeaderIncluded) {
    Write(Record("03/01/05", "first", "alpha") + Record("02/12/31", "second", "beta") +
          Record("03/01/04", "third", "gamma"));
    const struct {
        const char* keywords;
        int precision;
        std::vector<int> numbers; // newest first: 3 = 03/01/05, 2 = 03/01/04, 1 = 02/12/31
    } cases[] = {
        {"header", 1, {3, 2, 1}}, // the record marker
        {"header", 0, {}},          {"HEaDER", 0, {3, 2, 1}},   {"02/12/31", 2, {1}},
        {"alpha,gamma", 2, {3, 2}}, {"alpha gamma", 2, {3, 2}}, {"\"alpha gamma\"", 2, {}},
        {"ＢＥＴＡ", 2, {1}},       {"nothing", 4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Grep(Utf8ToCp932(c.keywords), c.precision), c.numbers) << c.keywords;
}

// A tolerant match may pass over thousands of blanks; the record is one text, so where the
// match lies in it does not matter.
TEST_F(RecordSearchTest, MatchesSpanningLongRunsAndNulBytesAreFound) {
    const std::string longGap = "a" + std::string(4100, ' ') + "b";
    const std::string nulInside = std::string("x\0y", 3) + " needle";
    Write(Record("01/01/01", "gap", std::string(3990, 'z') + longGap) +
          Record("01/01/02", "nul", nulInside));
    EXPECT_EQ(Grep("ab", 4), std::vector<int>{1});
    EXPECT_EQ(Grep("ab", 3), std::vector<int>{});
    EXPECT_EQ(Grep("needle", 0), std::vector<int>{2});
    EXPECT_EQ(Grep("xy", 4), std::vector<int>{});
}

TEST_F(RecordSearchTest, ShrunkFileAndMissingFile) {
    Write(Record("01/01/01", "one", "keep") + Record("01/01/02", "two", "lost"));
    fs::resize_file(path, scan.Records[1].HeaderPos + 10); // the second record is cut short
    EXPECT_EQ(Grep("keep", 2), std::vector<int>{1});
    EXPECT_EQ(Grep("lost", 2), std::vector<int>{});
    EXPECT_EQ(Grep("HEaDER", 0), (std::vector<int>{2, 1}));
    fs::remove(path);
    const PreparedSearch search({"keep"}, 0);
    const LevelSearchResult result = SearchLevel(path, scan.Records, scan.Level0, search);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, path.string() + "のI/Oエラー");
}

// grep --count searches each record in the pass that finds it: its count is the number of
// hits of the search through the index, at every precision, deleted records left out.
TEST_F(RecordSearchTest, HitCountInOnePassAgreesWithTheLevelSearch) {
    std::string deleted = Record("01/01/03", "gone", "memo memo");
    deleted[0] = '~';
    Write(Record("01/01/01", "one", "Memo\r\nline") + deleted +
          Record("01/01/02", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ", "me mo") + Record("01/01/04", "four", "nothing"));
    const char* keywords[] = {"memo", "MEMO", "クリップボード", "me\tmo", "HEaDER", "zzz", ""};
    for (int precision = MinPrecision; precision <= MaxPrecision; ++precision) {
        for (const char* keyword : keywords) {
            const PreparedSearch search(SearchKeywords(Utf8ToCp932(keyword)),
                                        SwitchesForPrecision(precision));
            const FileHitCount count = CountHitsInFile(path, search);
            ASSERT_TRUE(count.Ok) << count.Message;
            EXPECT_EQ(count.HitCount,
                      search.Empty() ? 0 : Grep(Utf8ToCp932(keyword), precision).size())
                << keyword << " at precision " << precision;
        }
    }
    fs::remove(path);
    const FileHitCount missing = CountHitsInFile(path, PreparedSearch({"memo"}, 0));
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Message, path.string() + "のI/Oエラー");
}

TEST(RecordContains, OneRecordOneKeyword) {
    EXPECT_TRUE(RecordContains("!HEaDER 01/01/01\t...", "header", SwitchesForPrecision(1)));
    EXPECT_FALSE(RecordContains("", "header", SwitchesForPrecision(1)));
    EXPECT_FALSE(RecordContains("abc", "", SwitchesForPrecision(1)));
}

namespace {

TReportRecord Rec(const char* date, const char* time, const char* subject) {
    TReportRecord r;
    r.Date = date;
    r.Time = time;
    r.Subject = Utf8ToCp932(subject);
    return r;
}

} // namespace

TEST(Comparators, SubjectAscendingWithDateInSortDirection) {
    const TReportList records = {Rec("03/01/01", "10:00:00", "b"), Rec("03/01/02", "10:00:00", "a"),
                                 Rec("03/01/03", "10:00:00", "b"), Rec("99/12/31", "00:00:00", "a"),
                                 Rec("00/01/01", "00:00:00", "c")};
    const JapaneseCollator collator;
    TLevelList level = {0, 1, 2, 3, 4};
    SortLevel(records, level, SortBySubject, -1, collator);
    EXPECT_EQ(level, (TLevelList{3, 1, 2, 0, 4}));
    SortLevel(records, level, SortBySubject, +1, collator);
    EXPECT_EQ(level, (TLevelList{1, 3, 0, 2, 4}));
    SortLevel(records, level, SortByDate, +1, collator); // two-digit years compare as text
    EXPECT_EQ(level, (TLevelList{4, 0, 1, 2, 3}));
    SortLevel(records, level, 7, +1, collator); // no such key: nothing moves
    EXPECT_EQ(level, (TLevelList{4, 0, 1, 2, 3}));
    EXPECT_LT(CompareSubject(records[1], records[0], +1, collator), 0);
    EXPECT_GT(CompareSubject(records[3], records[1], +1, collator), 0); // same text, later date
    EXPECT_LT(CompareSubject(records[3], records[1], -1, collator), 0);
    EXPECT_EQ(CompareWindow(records[1], records[1], -1, collator), 0);
}

// SortLevel ranks each distinct text once; its order must be the one the record comparators
// give, over repeated texts, texts that differ only in width or case, the same text on
// several dates, in both directions and in none; with stamps of the usual shape, with one of
// another shape and with one that does not pack into a number (longer than 8 bytes); for a
// level that holds most of the list (read in the list's order) and for one that holds a few
// records (read in the level's order).
TEST(Comparators, SortLevelMatchesTheRecordComparators) {
    const char* texts[] = {"ｱ", "イ", "ア", "a", "A", "", "会議", "会議 2", "ａ", "b"};
    TReportList records;
    for (int i = 0; i < 60; ++i) {
        const std::string date = "0" + std::to_string(i % 7) + "/01/0" + std::to_string(1 + i % 9);
        const std::string time = "10:00:" + std::to_string(10 + i % 3);
        TReportRecord r = Rec(date.c_str(), time.c_str(), texts[(i * 7) % 10]);
        r.Window = Utf8ToCp932(texts[(i * 3) % 10]);
        r.URL = Utf8ToCp932(texts[(i * 11 + 4) % 10]);
        records.push_back(r);
    }
    const JapaneseCollator collator;
    using Compare =
        int (*)(const ReportRecordView&, const ReportRecordView&, int, const JapaneseCollator&);
    const std::pair<int, Compare> keys[] = {
        {SortBySubject, CompareSubject}, {SortByWindow, CompareWindow}, {SortByURL, CompareURL}};
    // Each odd date replaces the one of a record in both levels; the last one stays.
    for (const char* oddDate : {static_cast<const char*>(nullptr), "03-01-01", "2003/01/01"}) {
        if (oddDate != nullptr)
            records.Replace(15, Rec(oddDate, "10:00:10", "ア"));
        for (const auto& [key, comparator] : keys)
            for (const int direction : {-1, 0, +1})
                for (const std::size_t step : {1, 5}) {
                    // A copy: clang 14 cannot capture a structured binding in a lambda.
                    const Compare compare = comparator;
                    TLevelList level; // from the end: not the list's order
                    for (std::size_t i = records.size(); i-- > 0;)
                        if (i % step == 0 && i % 3 != 1)
                            level.push_back(i);
                    TLevelList expected = level;
                    std::stable_sort(
                        expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                            return compare(records.at(a), records.at(b), direction, collator) < 0;
                        });
                    SortLevel(records, level, key, direction, collator);
                    EXPECT_EQ(level, expected)
                        << "key " << key << " direction " << direction << " step " << step
                        << " date " << (oddDate ? oddDate : "usual");
                }
    }
}

// The date sort orders as CompareDateTime does, ties kept in level order, whether every stamp
// has the usual "NN/NN/NN" "NN:NN:NN" shape (sorted as numbers) or one does not (sorted as
// texts): each row puts one odd stamp among 300 usual ones with many ties.
TEST(Comparators, DateSortMatchesTheRecordComparatorForEveryShape) {
    const std::pair<const char*, const char*> odd[] = {
        {nullptr, nullptr},          // all usual
        {"0a/01/01", "10:00:00"},    // a letter for a digit
        {"03/0", "10:00:00"},        // short
        {"03-01-01", "10:00:00"},    // other separators
        {"03/01/01", "10:00:0\xff"}, // a byte above the digits
        {"03/01/01", ""},            // no time
        {"2003/01/01", "10:00:00"},  // longer than 8 bytes
    };
    for (const auto& [oddDate, oddTime] : odd) {
        TReportList records;
        for (int i = 0; i < 300; ++i) {
            char date[9], time[9];
            std::snprintf(date, sizeof date, "%02d/%02d/%02d", (i * 7) % 3 * 49, 1 + i % 2,
                          1 + (i * 13) % 4);
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", (i * 5) % 24, 0, (i * 11) % 2 * 59);
            records.push_back(Rec(date, time, "s"));
        }
        if (oddDate != nullptr)
            records.Replace(150, Rec(oddDate, oddTime, "s"));
        for (const int direction : {-1, +1}) {
            TLevelList level;
            for (std::size_t i = records.size(); i-- > 0;)
                if (i % 3 != 1)
                    level.push_back(i);
            TLevelList expected = level;
            std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                return CompareDateTime(records[a], records[b], direction < 0 ? -1 : 1) < 0;
            });
            SortByDateTime(records, level, direction);
            EXPECT_EQ(level, expected)
                << (oddDate ? oddDate : "usual") << " direction " << direction;
        }
    }
}

TEST(Comparators, JapaneseCollationIsNeitherByteNorCodePointOrder) {
    const JapaneseCollator collator;
    SNIPCASE_REQUIRE_OR_SKIP(collator.HasJapaneseLocale(),
                             "ja_JP.UTF-8 is not installed (scripts/deps.sh generates it)");
    // Half-width ｱ is 0xB1 in CP932 (after イ, 0x83 0x43) and U+FF71 (after イ, U+30A4); the
    // Japanese collation puts it first, with the full-width katakana of its sound.
    EXPECT_LT(collator.CompareCp932(Utf8ToCp932("ｱ"), Utf8ToCp932("イ")), 0);
    EXPECT_NE(collator.CompareCp932("a", "A"), 0); // case-sensitive
    TReportRecord a = Rec("01/01/01", "00:00:00", "x"), b = a;
    a.URL = Utf8ToCp932("ｱ");
    b.URL = Utf8ToCp932("イ");
    EXPECT_LT(CompareURL(a, b, -1, collator), 0);
}
