// The catalogue on a real directory: what is listed, in which order, and the name rules.

#include "StoreTestSupport.h"
#include "core/io/SystemReason.h"
#include "core/store/Catalogue.h"
#include "core/store/CategoryScanner.h"
#include "core/store/Compaction.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"
#include "support/Unprivileged.h"

#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace snipcase;
using snipcase::testing::AsUnprivileged;
using snipcase::testing::ReadFile;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;

namespace {

std::vector<std::string> Names(const CategoryList& list) {
    std::vector<std::string> names;
    for (const Category& c : list)
        names.push_back(c.Name);
    return names;
}

const std::string Hyo = "\x95\x5c"; // 表: its trail byte is a backslash

// A failed change: the fixed text, the system's reason below it, and the errno it came from.
void ExpectFailure(const CategoryResult& result, std::string_view text, int errorNumber,
                   const char* what) {
    EXPECT_FALSE(result.Ok) << what;
    EXPECT_EQ(result.Errno, errorNumber) << what;
    EXPECT_EQ(result.Message, std::string(text) + "\n" + SystemReason(errorNumber)) << what;
}

} // namespace

TEST(StoreCatalogue, ListsRegularLogFilesInCaseBlindOrder) {
    TempDir dir;
    for (const char* name : {"b.log", "A.LOG", "c.Log", "a.b.Log", "note.txt", "log", ".hidden.log",
                             "Zeta.lOg", "apple.log"})
        WriteFile(dir / name, "");
    std::filesystem::create_directory(dir / "x.LOG");
    std::filesystem::create_symlink(dir / "b.log", dir / "linked.log");
    std::filesystem::create_symlink(dir / "gone.log", dir / "dangling.log");
    std::filesystem::create_symlink(dir / "x.LOG", dir / "dirlink.log");
    WriteFile(dir / (Cp932ToUtf8(Hyo) + ".log"), "");

    const CategoryList list = RescanCategories(dir.Path());
    EXPECT_EQ(Names(list), (std::vector<std::string>{".hidden", "A", "a.b", "apple", "b", "c",
                                                     "linked", "Zeta", Hyo}));
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[1].File, dir / "A.LOG"); // the real entry, whatever the extension's case
    EXPECT_EQ(list[5].File, dir / "c.Log");
    EXPECT_EQ(FindCategory(list, "apple"), 3);
    EXPECT_EQ(FindCategory(list, "APPLE"), -1);
}

TEST(StoreCatalogue, TiesInUpperCaseAreOrderedByBytes) {
    TempDir dir;
    for (const char* name : {"memo.log", "MEMO.log", "Memo.log"})
        WriteFile(dir / name, "");
    EXPECT_EQ(Names(RescanCategories(dir.Path())),
              (std::vector<std::string>{"MEMO", "Memo", "memo"}));
}

TEST(StoreCatalogue, MissingDirectoryGivesAnEmptyList) {
    TempDir dir;
    EXPECT_TRUE(RescanCategories(dir / "nope").empty());
    WriteFile(dir / "file", "");
    EXPECT_TRUE(RescanCategories(dir / "file").empty());
}

TEST(StoreCatalogue, NameChecksInOrder) {
    const CategoryList list = {{"memo", {}},
                               {"\x82\x81"
                                "bc",
                                {}}}; // full-width a
    struct Case {
        std::string name;
        NameCheck expected;
    } const cases[] = {
        {"", NameCheck::Blank},
        {" \t\x01", NameCheck::Blank},
        {"MEMO", NameCheck::InUse},
        {"\x82\x60"
         "BC",
         NameCheck::InUse},       // full-width A matches full-width a
        {" memo", NameCheck::Ok}, // compared untrimmed
        {"a.b", NameCheck::Forbidden},
        {"memo.", NameCheck::Forbidden},
        {" ", NameCheck::Blank},
        {"a\\b", NameCheck::Forbidden},
        {"x|", NameCheck::Forbidden},
        {"\"", NameCheck::Forbidden},
        {"new" + Hyo, NameCheck::Ok}, // trail byte 0x5C is not a backslash
        {"\x83\x7c"
         "x",
         NameCheck::Ok},         // trail byte 0x7C is not a bar
        {"\x95", NameCheck::Ok}, // lone lead byte
        {"\x95\\"
         "/",
         NameCheck::Forbidden},
        // Control bytes inside a name, wherever they stand.
        {"a\tb", NameCheck::Forbidden},
        {"a\nb", NameCheck::Forbidden},
        {"line\r", NameCheck::Forbidden},
        {std::string("a\0b", 3), NameCheck::Forbidden},
        {"\x1F"
         "x",
         NameCheck::Forbidden},
        {"del\x7F", NameCheck::Forbidden},
        {"\x81\x09", NameCheck::Forbidden},      // never a trail byte, even after a lead byte
        {"\x80\x7E\xA0\xFD\xFF", NameCheck::Ok}, // bytes outside CP932 are not control bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckCategoryName(c.name, list), c.expected) << c.name;
}

TEST(StoreCatalogue, DisplayNamesShowControlBytesAsReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string name;  // CP932
        std::string shown; // UTF-8
    } cases[] = {
        {"memo", "memo"},
        {Hyo + "\t" + Hyo, "表" + replacement + "表"},
        {"two\r\nlines\n", "two" + replacement + replacement + "lines" + replacement},
        {std::string("\0\x1F\x7F \x7E", 5), replacement + replacement + replacement + " ~"},
        {"\xFF", replacement}, // not CP932: already shown so
    };
    for (const auto& c : cases)
        EXPECT_EQ(CategoryDisplayName(c.name), c.shown) << c.name;
}

TEST(StoreCatalogue, Messages) {
    const std::string forbidden = "\\/:*?\"<>|.の文字は分類名に使用出来ません";
    EXPECT_EQ(ForbiddenCharacterMessage(), forbidden);
    EXPECT_EQ(NewNameMessage(NameCheck::Blank), "分類名を指定してください");
    EXPECT_EQ(NewNameMessage(NameCheck::InUse), "その分類名は既に使用されています");
    EXPECT_EQ(NewNameMessage(NameCheck::Forbidden), forbidden);
    EXPECT_EQ(NewNameMessage(NameCheck::Ok), "");
    EXPECT_EQ(RenameNameMessage(NameCheck::Blank),
              "分類名が指定されなかったので処理を中止しました");
    EXPECT_EQ(RenameNameMessage(NameCheck::InUse),
              "その分類名は既に使用されているため処理を中止しました");
    EXPECT_EQ(RenameNameMessage(NameCheck::Forbidden), forbidden);
}

TEST(StoreCatalogue, CreateDeleteRename) {
    TempDir dir;
    const CategoryResult created = CreateCategory(dir.Path(), "new" + Hyo);
    ASSERT_TRUE(created.Ok) << created.Message;
    EXPECT_EQ(created.File, dir / (Cp932ToUtf8("new" + Hyo) + ".Log"));
    EXPECT_EQ(std::filesystem::file_size(created.File), 0u);

    CategoryList list = RescanCategories(dir.Path());
    ASSERT_EQ(Names(list), (std::vector<std::string>{"new" + Hyo}));
    WriteFile(list[0].File, "kept");

    const CategoryResult again = CreateCategory(dir.Path(), "new" + Hyo);
    ExpectFailure(again, "新規の分類作成に失敗しました", EEXIST, "created again");
    EXPECT_EQ(snipcase::testing::ReadFile(list[0].File), "kept"); // never truncated

    const CategoryResult renamed = RenameCategory(list[0], "other");
    ASSERT_TRUE(renamed.Ok) << renamed.Message;
    EXPECT_EQ(renamed.File, dir / "other.log");
    EXPECT_EQ(snipcase::testing::ReadFile(renamed.File), "kept");
    list = RescanCategories(dir.Path());
    ASSERT_EQ(Names(list), (std::vector<std::string>{"other"}));

    const CategoryResult deleted = DeleteCategory(list[0]);
    EXPECT_TRUE(deleted.Ok) << deleted.Message;
    EXPECT_TRUE(RescanCategories(dir.Path()).empty());
    const CategoryResult deletedAgain = DeleteCategory(list[0]);
    ExpectFailure(deletedAgain, "分類の削除に失敗しました", ENOENT, "deleted again");
}

// Each failure keeps its fixed text and says why on a second line.
TEST(StoreCatalogue, FailuresChangeNothingAndSayWhy) {
    TempDir dir;
    WriteFile(dir / "a.Log", "A");
    WriteFile(dir / "b.log", "B");
    const CategoryList list = RescanCategories(dir.Path());
    ASSERT_EQ(list.size(), 2u);
    const Category gone{"gone", dir / "gone.Log"};
    // A file held by another reader or writer is neither deleted nor renamed.
    const int fd = ::open((dir / "b.log").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    const struct {
        const char* what;
        CategoryResult result;
        std::string_view text;
        int errorNumber;
    } cases[] = {
        {"create in a missing folder", CreateCategory(dir / "missing", "x"),
         CreateCategoryFailedMessage, ENOENT},
        // Renaming never replaces an existing file, even when the catalogue is stale.
        {"rename onto an existing file", RenameCategory(list[0], "b"), RenameCategoryFailedMessage,
         EEXIST},
        {"rename a file that is gone", RenameCategory(gone, "c"), RenameCategoryFailedMessage,
         ENOENT},
        {"delete a file that is gone", DeleteCategory(gone), DeleteCategoryFailedMessage, ENOENT},
        {"delete a locked file", DeleteCategory(list[1]), DeleteCategoryFailedMessage, EWOULDBLOCK},
        {"rename a locked file", RenameCategory(list[1], "c"), RenameCategoryFailedMessage,
         EWOULDBLOCK},
    };
    for (const auto& c : cases)
        ExpectFailure(c.result, c.text, c.errorNumber, c.what);
    ::close(fd);
    EXPECT_EQ(snipcase::testing::ReadFile(dir / "b.log"), "B");
    EXPECT_EQ(snipcase::testing::ReadFile(dir / "a.Log"), "A");
    EXPECT_FALSE(std::filesystem::exists(dir / "c.log"));
    EXPECT_TRUE(RenameCategory(list[1], "c").Ok);
    EXPECT_TRUE(std::filesystem::exists(dir / "c.log"));
}

TEST(StoreCatalogue, ReasonsAreInTheLanguageOfTheLocale) {
    EXPECT_EQ(WithSystemReason("text", 0), "text");
    EXPECT_EQ(WithSystemReason("text", EEXIST), "text\n" + SystemReason(EEXIST));
    locale_t japanese = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "ja_JP.UTF-8", locale_t{});
    if (japanese == locale_t{})
        GTEST_SKIP() << "ja_JP.UTF-8 is not installed (scripts/deps.sh generates it)";
    const locale_t before = ::uselocale(japanese);
    const std::string reason = SystemReason(EEXIST);
    ::uselocale(before);
    ::freelocale(japanese);
    EXPECT_EQ(reason, "ファイルが存在します");
}

// A folder the user may not write (a copy on read-only media, a folder of another user):
// every change of names is refused with its own message and the folder stays as it was, while
// the files in it, writable themselves, still take memos. Root ignores modes, so the checks run
// as user 65534 in a child.
TEST(StoreCatalogue, ReadOnlyFolderRefusesNewNamesAndKeepsEveryFile) {
    TempDir dir;
    const std::string record = BuildRecord("03/01/01", "12:00:00", "kept", "w", "u", {"text"});
    const std::string deleted =
        "~" + BuildRecord("03/01/02", "12:00:00", "gone", "w", "u", {}).substr(1);
    WriteFile(dir / "a.Log", deleted + record);
    ASSERT_EQ(::chmod((dir / "a.Log").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    const CategoryList list = RescanCategories(dir.Path());
    ASSERT_EQ(list.size(), 1u);
    const std::string added = BuildRecord("03/01/03", "12:00:00", "added", "w", "u", {"more"});
    // Exit codes: 0 as expected, others name the step that went wrong.
    const int code = AsUnprivileged([&] {
        if (CreateCategory(dir.Path(), "new").Message !=
            WithSystemReason(CreateCategoryFailedMessage, EACCES))
            return 1;
        if (RenameCategory(list[0], "b").Message !=
            WithSystemReason(RenameCategoryFailedMessage, EACCES))
            return 2;
        if (DeleteCategory(list[0]).Message !=
            WithSystemReason(DeleteCategoryFailedMessage, EACCES))
            return 3;
        const std::filesystem::path work = CompactionWorkFile(list[0].File);
        const CompactionResult compacted = CompactCategoryFile(list[0].File, work);
        if (compacted.Status != CompactionStatus::WorkCreateFailed ||
            compacted.Message != work.string() + "のI/Oエラー")
            return 4;
        return AppendRecord(list[0].File, added).Ok ? 0 : 5;
    });
    ASSERT_NE(code, snipcase::testing::CouldNotDropRoot);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
    EXPECT_EQ(ReadFile(dir / "a.Log"), deleted + record + added);
    EXPECT_EQ(Names(RescanCategories(dir.Path())), std::vector<std::string>{"a"});
}

// Any file named *.log is a category, whatever it holds: a binary file is listed, read
// without harm, takes a memo on a line of its own after its last byte, and is compacted
// keeping every live record.
TEST(StoreCatalogue, BinaryFileIsListedAndTakesMemosWithoutLosingAByte) {
    TempDir dir;
    std::mt19937 random(20261215);
    std::string binary(256 * 1024, '\0');
    for (char& c : binary)
        c = static_cast<char>(random() & 0xFF);
    WriteFile(dir / "binary.log", binary);
    const CategoryList list = RescanCategories(dir.Path());
    ASSERT_EQ(Names(list), std::vector<std::string>{"binary"});

    const ScanResult before = ScanCategoryFile(list[0].File);
    ASSERT_TRUE(before.Opened);
    EXPECT_FALSE(before.ReadError);

    const std::string added = BuildRecord("26/12/15", "12:00:00", "added", "w", "u", {"text"});
    ASSERT_TRUE(AppendRecord(list[0].File, added).Ok);
    const std::string after = ReadFile(list[0].File);
    ASSERT_GE(after.size(), binary.size() + added.size());
    EXPECT_EQ(after.substr(0, binary.size()), binary);
    EXPECT_EQ(after.substr(after.size() - added.size()), added);
    EXPECT_LE(after.size() - binary.size() - added.size(), 2u); // at most the line end
    const ScanResult scanned = ScanCategoryFile(list[0].File);
    ASSERT_EQ(scanned.Records.size(), before.Records.size() + 1);
    EXPECT_EQ(scanned.Records[scanned.Records.size() - 1].Subject, "added");

    const CompactionResult compacted =
        CompactCategoryFile(list[0].File, CompactionWorkFile(list[0].File));
    ASSERT_EQ(compacted.Status, CompactionStatus::Done) << compacted.Message;
    const ScanResult compactedScan = ScanCategoryFile(list[0].File);
    ASSERT_EQ(compactedScan.Records.size(), scanned.Records.size());
    EXPECT_EQ(compactedScan.Records[compactedScan.Records.size() - 1].Subject, "added");
    const std::string compactedBytes = ReadFile(list[0].File);
    EXPECT_EQ(compactedBytes.size(), static_cast<std::size_t>(compacted.Kept));
    EXPECT_EQ(compactedBytes.substr(compactedBytes.size() - added.size()), added);
}

// Folders unzipped from Windows keep Shift_JIS bytes in their file names.
TEST(StoreCatalogue, ShiftJisFileNamesAreReadAsCp932) {
    TempDir dir;
    const std::string memoSjis = "\x83\x81\x83\x82"; // メモ
    WriteFile(dir / (memoSjis + ".log"), "sjis");
    WriteFile(dir / (Hyo + ".Log"), "sjis hyo");
    WriteFile(dir / "表.log", "utf-8 hyo"); // shows the same name as the file above
    WriteFile(dir / "a\xFF.log", "");       // neither UTF-8 nor CP932
    WriteFile(dir / "b.log", "");

    const CategoryList list = RescanCategories(dir.Path());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a\xFF", "b", memoSjis, Hyo, Hyo}));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(Cp932ToUtf8(list[0].Name), "a\xEF\xBF\xBD");
    EXPECT_EQ(Cp932ToUtf8(list[2].Name), "メモ");
    EXPECT_EQ(list[2].File, dir / (memoSjis + ".log"));
    // Equal names keep a fixed order (by the file name's bytes), so the first match is stable.
    EXPECT_EQ(list[3].File, dir / (Hyo + ".Log"));
    EXPECT_EQ(list[4].File, dir / "表.log");
    EXPECT_EQ(FindCategory(list, Hyo), 3);

    // A renamed Shift_JIS file gets a UTF-8 name; the other file of the same name is untouched.
    const CategoryResult renamed = RenameCategory(list[3], "\x90\x56"
                                                           "memo"); // 新memo
    ASSERT_TRUE(renamed.Ok) << renamed.Message;
    EXPECT_EQ(renamed.File, dir / "新memo.log");
    EXPECT_EQ(snipcase::testing::ReadFile(renamed.File), "sjis hyo");
    EXPECT_EQ(snipcase::testing::ReadFile(dir / "表.log"), "utf-8 hyo");
    // Deleting works on the listed entry, whatever bytes its name holds.
    EXPECT_TRUE(DeleteCategory(list[2]).Ok);
    EXPECT_FALSE(std::filesystem::exists(dir / (memoSjis + ".log")));
    EXPECT_EQ(Names(RescanCategories(dir.Path())), (std::vector<std::string>{"a\xFF", "b",
                                                                             "\x90\x56"
                                                                             "memo",
                                                                             Hyo}));
}

TEST(StoreCatalogue, TypedNamesWithCharactersOutsideCp932) {
    const CategoryList list = {{"memo", {}}, {"a?", {}}};
    struct Case {
        std::string typed;
        NameCheck check;
        std::string name;
    } const cases[] = {
        {"新しい分類", NameCheck::Ok, "\x90\x56\x82\xB5\x82\xA2\x95\xAA\x97\xDE"},
        {"表", NameCheck::Ok, Hyo},
        {"memo😀", NameCheck::NotCp932, "memo?"},
        {"a😀", NameCheck::NotCp932, "a?"}, // not taken for the category a?
        {"😀.", NameCheck::NotCp932, "?."}, // not the forbidden-character message
        {"한", NameCheck::NotCp932, "?"},
        {" ", NameCheck::Blank, " "},
        {"MEMO", NameCheck::InUse, "MEMO"},
        {"x/y", NameCheck::Forbidden, "x/y"},
        {"tab\there", NameCheck::Forbidden, "tab\there"},
    };
    for (const Case& c : cases) {
        const TypedCategoryName typed = CheckTypedCategoryName(c.typed, list);
        EXPECT_EQ(typed.Check, c.check) << c.typed;
        EXPECT_EQ(typed.Name, c.name) << c.typed;
    }
    EXPECT_EQ(NewNameMessage(NameCheck::NotCp932),
              "分類名にShift_JISで表せない文字が含まれています");
    EXPECT_EQ(RenameNameMessage(NameCheck::NotCp932),
              "分類名にShift_JISで表せない文字が含まれています");
}
