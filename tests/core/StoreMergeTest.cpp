// Conflict copies of a sync tool: recognised by name, kept out of the category list, merged back
// into their category's file by the rules MergeModel.h judges, and moved out of the way.

#include "MergeModel.h"
#include "StoreTestSupport.h"
#include "core/store/Catalogue.h"
#include "core/store/ConflictCopies.h"
#include "core/store/LockedFile.h"
#include "core/store/MergeCopies.h"
#include "core/text/Cp932.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace snipcase;
using snipcase::testing::FileNames;
using snipcase::testing::ReadFile;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::string Record(std::string_view subject, std::string_view body, bool live = true) {
    return std::string(live ? "!" : "~") + "HEaDER 26/12/15\t10:00:00\t" + std::string(subject) +
           "\twin\thttp://x/\r\n" + std::string(body) + "\r\n\r\n";
}

std::string Deleted(std::string_view subject, std::string_view body) {
    return Record(subject, body, false);
}

const std::string R1 = Record("one", "first");
const std::string R2 = Record("two", "second");
const std::string R3 = Record("three", "third");
const std::string Base = R1 + R2 + R3;
const std::string Mine = Record("mine", "filed here");
const std::string Theirs = Record("theirs", "filed there");
const std::string Torn = "!HEaDER 26/12/15\t11:00:00\tcut\twin\t\r\nhalf a li";

constexpr const char* CopyName = "Memo.sync-conflict-20261215-101010-ABCDEFG.Log";

} // namespace

TEST(StoreConflictNames, RecognisesTheCopiesOfEachTool) {
    const std::string hyo = "\x95\x5c"; // 表: its trail byte is a backslash
    struct Case {
        std::string name;
        std::optional<std::string> base;
        ConflictTool tool = ConflictTool::Syncthing;
    };
    const Case cases[] = {
        {"Memo.sync-conflict-20261215-101010-ABCDEF7", "Memo"},
        {hyo + ".sync-conflict-20261215-101010-Z2Z2Z2Z", hyo},
        {"a.b.sync-conflict-20261215-101010-ABCDEFG", "a.b"},
        {"Memo.sync-conflict-20261215-101010-abcdefg", std::nullopt}, // IDs are upper case
        {"Memo.sync-conflict-2026121-101010-ABCDEFG", std::nullopt},
        {"Memo.sync-conflict-20261215-101010-ABCDEFGH", std::nullopt},
        {".sync-conflict-20261215-101010-ABCDEFG", std::nullopt}, // no base
        {"Memo (conflicted copy 2026-12-15 101010)", "Memo", ConflictTool::Nextcloud},
        {hyo + " (conflicted copy 2026-12-15 101010)", hyo, ConflictTool::Nextcloud},
        {"Memo (conflicted copy 2026-12-15 101010) 2", std::nullopt},
        {"Memo (conflicted copy 2026-12-15)", std::nullopt},
        {"Memo (laptop's conflicted copy 2026-12-15)", "Memo", ConflictTool::Dropbox},
        {"Memo (b) (my laptop's conflicted copy 2026-12-15)", "Memo (b)", ConflictTool::Dropbox},
        {"Memo ('s conflicted copy 2026-12-15)", std::nullopt}, // no host
        {"Memo", std::nullopt},
        {"sync-conflict", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ConflictName> parsed = ParseConflictName(c.name);
        ASSERT_EQ(parsed.has_value(), c.base.has_value()) << c.name;
        if (parsed) {
            EXPECT_EQ(parsed->Base, *c.base) << c.name;
            EXPECT_EQ(parsed->Tool, c.tool) << c.name;
        }
    }
}

TEST(StoreConflictNames, CopiesOfAListedCategoryAreFoldedIntoIt) {
    TempDir dir;
    for (const char* name :
         {"Memo.Log", CopyName, "Memo (conflicted copy 2026-12-15 101010).LOG",
          "Memo.sync-conflict-20261215-101010-ABCDEFG.sync-conflict-20261216-101010-ZZZZZZZ.log",
          "Gone.sync-conflict-20261215-101010-ABCDEFG.log", "Zeta.log"})
        WriteFile(dir / name, "");
    const CategoryList list = RescanCategories(dir.Path());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Name, "Gone.sync-conflict-20261215-101010-ABCDEFG"); // no base: a category
    EXPECT_TRUE(list[0].ConflictCopies.empty());
    EXPECT_EQ(list[1].Name, "Memo");
    EXPECT_EQ(list[2].Name, "Zeta");
    std::vector<std::string> copies;
    for (const auto& copy : list[1].ConflictCopies)
        copies.push_back(copy.filename().string());
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{
                          "Memo (conflicted copy 2026-12-15 101010).LOG",
                          CopyName,
                          "Memo.sync-conflict-20261215-101010-ABCDEFG.sync-conflict-20261216-"
                          "101010-ZZZZZZZ.log",
                      }));
}

TEST(StoreConflictNames, DeleteAndRenameWaitUntilTheCopiesAreMerged) {
    TempDir dir;
    WriteFile(dir / "Memo.Log", Base);
    WriteFile(dir / CopyName, Base + Theirs);
    // As a chooser gives it: the name and the file, without the listing's copies.
    const Category memo{"Memo", dir / "Memo.Log"};
    for (const bool rename : {false, true}) {
        const CategoryResult refused = rename ? RenameCategory(memo, "New") : DeleteCategory(memo);
        EXPECT_FALSE(refused.Ok);
        EXPECT_EQ(refused.Message, "分類「Memo」には同期ツールの競合コピーがあります。"
                                   "先に統合してください:\n" +
                                       std::string(CopyName));
    }
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"Memo.Log", CopyName}));
    EXPECT_EQ(ReadFile(dir / "Memo.Log"), Base);

    const MergeResult merged = MergeConflictCopies(dir.Path(), RescanCategories(dir.Path())[0]);
    ASSERT_TRUE(merged.Ok) << merged.Message;
    EXPECT_TRUE(RenameCategory(memo, "New").Ok);
}

// Each case gives the category file, its conflict copy and the exact file the merge must leave.
TEST(StoreMerge, CasesMeetTheRulesAndGiveTheExpectedFile) {
    struct Case {
        const char* what;
        std::string file;
        std::string copy;
        std::string expected;
    };
    const std::string edited = Record("two", "second, edited");
    const Case cases[] = {
        {"both sides appended", Base + Mine, Base + Theirs, Base + Mine + Theirs},
        {"the copy deleted a memo", Base, R1 + Deleted("two", "second") + R3,
         R1 + Deleted("two", "second") + R3},
        {"the file deleted a memo", R1 + Deleted("two", "second") + R3, Base,
         R1 + Deleted("two", "second") + R3},
        {"the copy saved an edit", Base + Mine, R1 + Deleted("two", "second") + R3 + edited,
         R1 + Deleted("two", "second") + R3 + Mine + edited},
        // Deleted and compacted away here, still live there: it comes back.
        {"the file was compacted", R1 + R3, Base, R1 + R3 + R2},
        {"the copy was compacted", R1 + Deleted("two", "second") + R3 + Mine, R1 + R3,
         R1 + Deleted("two", "second") + R3 + Mine},
        // A deletion that the file no longer holds is appended as a deleted record, so that
        // the counts agree when the copy is merged again.
        {"the file was compacted, the copy deleted", R1 + R3, R1 + Deleted("two", "second") + R3,
         R1 + R3 + Deleted("two", "second")},
        {"repeated memos: one more there", R1 + R1, R1 + R1 + R1, R1 + R1 + R1},
        {"repeated memos: one deleted there", R1 + R1 + R2, Deleted("one", "first") + R1 + R2,
         Deleted("one", "first") + R1 + R2},
        {"repeated memos: the later one deleted there", R1 + R1, R1 + Deleted("one", "first"),
         Deleted("one", "first") + R1},
        {"a torn tail in the copy", Base + Mine, Base + Torn, Base + Mine + Torn},
        {"a torn tail in the file", Base + Torn, Base + Theirs, Base + Torn + "\r\n" + Theirs},
        {"both sides merged", Base + Mine + Theirs, Base + Theirs + Mine, Base + Mine + Theirs},
        {"an empty file", "", Base, Base},
        {"an empty copy", Base, "", Base},
        {"bytes before the first memo", "preamble\r\n" + Base, "other preamble\r\n" + Base + Theirs,
         "preamble\r\n" + Base + Theirs},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "Memo.Log", c.file);
        WriteFile(dir / CopyName, c.copy);
        const MergeResult merged = MergeCopyInto(dir / "Memo.Log", dir / CopyName);
        ASSERT_TRUE(merged.Ok) << c.what << ": " << merged.Message;
        const std::string out = ReadFile(dir / "Memo.Log");
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_EQ(model::JudgeMerge((dir / "scratch").string(), c.file, c.copy, out), "") << c.what;
        EXPECT_EQ(ReadFile(dir / CopyName), c.copy) << c.what << ": the copy is only read";

        // Merged again: nothing more to do, and the file is not even written.
        struct stat before {};
        ASSERT_EQ(::stat((dir / "Memo.Log").c_str(), &before), 0);
        const MergeResult again = MergeCopyInto(dir / "Memo.Log", dir / CopyName);
        ASSERT_TRUE(again.Ok) << c.what;
        ASSERT_EQ(again.Copies.size(), 1u);
        EXPECT_EQ(
            again.Copies[0].Appended + again.Copies[0].AppendedDeleted + again.Copies[0].Marked, 0)
            << c.what;
        struct stat after {};
        ASSERT_EQ(::stat((dir / "Memo.Log").c_str(), &after), 0);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.what;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.what;
        EXPECT_EQ(ReadFile(dir / "Memo.Log"), c.expected) << c.what;
    }
}

// Files of several MiB are read side by side on two threads, and each record is hashed in one
// piece or across the reader's refills: a memo far longer than the read buffer, at other
// offsets in the two files, is still one memo, and the rest merges as in the small cases.
TEST(StoreMerge, LargeFilesMergeAsSmallOnes) {
    std::string big;
    for (int i = 0; big.size() < (std::size_t{9} << 20); ++i)
        big += Record("memo " + std::to_string(i), std::string(100 + i % 300, 'a' + i % 26));
    std::string longBody(std::size_t{3} << 20, 'a');
    for (std::size_t i = 0; i < longBody.size(); ++i)
        longBody[i] = static_cast<char>('a' + (i * 7 + i / 4001) % 26);
    const std::string longMemo = Record("long", longBody);
    // Half a read buffer of other memos puts the long one at other places in it in each file.
    std::string filler;
    for (int i = 0; filler.size() < (std::size_t{1} << 19); ++i)
        filler += Record("filler " + std::to_string(i), "f");
    const std::string edited = Record("two", "second, edited");
    TempDir dir;
    WriteFile(dir / "Memo.Log", big + Base + Mine + filler + longMemo);
    WriteFile(dir / CopyName,
              big + longMemo + filler + R1 + Deleted("two", "second") + R3 + edited);
    const MergeResult merged = MergeCopyInto(dir / "Memo.Log", dir / CopyName);
    ASSERT_TRUE(merged.Ok) << merged.Message;
    ASSERT_EQ(merged.Copies.size(), 1u);
    EXPECT_EQ(merged.Copies[0].Appended, 1);
    EXPECT_EQ(merged.Copies[0].Marked, 1);
    EXPECT_TRUE(ReadFile(dir / "Memo.Log") ==
                big + R1 + Deleted("two", "second") + R3 + Mine + filler + longMemo + edited);
}

TEST(StoreMerge, CountsWhatItDid) {
    TempDir dir;
    WriteFile(dir / "Memo.Log", Base + Mine);
    WriteFile(dir / CopyName, R1 + Deleted("two", "second") + R3 + Theirs + Deleted("x", "gone"));
    const MergeResult merged = MergeCopyInto(dir / "Memo.Log", dir / CopyName);
    ASSERT_TRUE(merged.Ok);
    ASSERT_EQ(merged.Copies.size(), 1u);
    EXPECT_EQ(merged.Copies[0].Appended, 1);
    EXPECT_EQ(merged.Copies[0].AppendedDeleted, 1);
    EXPECT_EQ(merged.Copies[0].Marked, 1);
}

TEST(StoreMerge, EveryCopyIsMergedAndMovedAsideUnderAFreeName) {
    TempDir dir;
    const std::string nextcloud = "Memo (conflicted copy 2026-12-15 101010).log";
    WriteFile(dir / "Memo.Log", Base);
    WriteFile(dir / CopyName, Base + Theirs);
    WriteFile(dir / nextcloud, Base + Mine);
    std::filesystem::create_directory(dir / "merged");
    WriteFile(dir / "merged" / CopyName, "an earlier copy of that name");

    const MergeResult merged = MergeConflictCopies(dir.Path(), RescanCategories(dir.Path())[0]);
    ASSERT_TRUE(merged.Ok) << merged.Message;
    ASSERT_EQ(merged.Copies.size(), 2u);
    const std::string file = ReadFile(dir / "Memo.Log");
    EXPECT_TRUE(file == Base + Mine + Theirs || file == Base + Theirs + Mine) << file;
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"Memo.Log", "merged"}));
    EXPECT_EQ(FileNames(dir / "merged"),
              (std::vector<std::string>{
                  nextcloud, "Memo.sync-conflict-20261215-101010-ABCDEFG-2.Log", CopyName}));
    EXPECT_EQ(ReadFile(dir / "merged" / CopyName), "an earlier copy of that name");
    EXPECT_EQ(RescanCategories(dir.Path()).size(), 1u);
}

TEST(StoreMerge, ACopyGoneMeanwhileIsSkippedAndALockedFileIsNotTouched) {
    TempDir dir;
    WriteFile(dir / "Memo.Log", Base);
    WriteFile(dir / CopyName, Base + Theirs);
    Category memo = RescanCategories(dir.Path())[0];
    ASSERT_EQ(memo.ConflictCopies.size(), 1u);

    // Another program holds the file: nothing is written, the copy stays.
    const int holder = ::open((dir / "Memo.Log").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    const MergeResult busy = MergeConflictCopies(dir.Path(), memo);
    ::close(holder);
    EXPECT_FALSE(busy.Ok);
    EXPECT_EQ(busy.Message, IoErrorMessage(dir / "Memo.Log"));
    EXPECT_EQ(ReadFile(dir / "Memo.Log"), Base);
    EXPECT_TRUE(std::filesystem::exists(dir / CopyName));

    // The other machine merged it first and the sync tool took it away.
    std::filesystem::remove(dir / CopyName);
    const MergeResult gone = MergeConflictCopies(dir.Path(), memo);
    EXPECT_TRUE(gone.Ok) << gone.Message;
    EXPECT_EQ(ReadFile(dir / "Memo.Log"), Base);
}
