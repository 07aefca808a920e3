// snipcase-cli as a user runs it: arguments, standard input, standard output and error, the
// exit status and the exact bytes left in the data directory.
#include "CliFixture.h"
#include "core/RequireOrSkip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sys/file.h>
#include <vector>

using namespace snipcase::testing;

namespace {

// 件名 (subject) and メモ (memo) in CP932 and UTF-8.
const std::string SubjectCp932 = "\x8C\x8F\x96\xBC";
const std::string SubjectUtf8 = "件名";
const std::string MemoCp932 = "\x83\x81\x83\x82";
const std::string MemoUtf8 = "メモ";

// A category file with three live records (one with an LF and one with a NUL in its header),
// a deleted one between them, and a line before the first header.
std::string SampleFile() {
    return "stray line\r\n" +
           Record('!', "03/01/05", "10:00:00", SubjectCp932, "Win\nTitle", "http://a", "one\r\n") +
           Record('~', "03/01/06", "11:00:00", "gone", "", "", "deleted body\r\n") +
           Record('!', "02/12/31", "23:59:59", "old", "", "", "") +
           Record('!', "03/01/04", "09:00:00", std::string("nul\0cut", 7), "w", "u",
                  MemoCp932 + "\r\n\r\n");
}

} // namespace

TEST_F(CliTest, ReadCommands) {
    WriteFile(logs_ / (MemoUtf8 + ".Log"), SampleFile());
    WriteFile(logs_ / "b.LOG", "");
    WriteFile(logs_ / "A.log", "no header at all\r\n");
    WriteFile(logs_ / "notes.txt", "");
    fs::create_directory(logs_ / "dir.Log");
    const std::string file = SampleFile();
    const auto at = [&](const char* needle) { return std::to_string(file.find(needle)); };
    // The body starts after the CR LF of the header line that starts at offset header.
    const auto body = [&](const std::string& header) {
        return std::to_string(file.find("\r\n", std::stoul(header)) + 2);
    };
    const std::string deleted = at("~HEaDER"), second = at("!HEaDER 02");
    const std::string third = at("!HEaDER 03/01/04");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"categories"}, 0, "A\nb\n" + MemoUtf8 + "\n", ""},
        {{"count", MemoUtf8}, 0, "3\n", ""},
        {{"count", "b"}, 0, "0\n", ""},
        {{"count", "A"}, 0, "0\n", ""},
        {{"list", "b"}, 0, "", ""},
        {{"list", MemoUtf8},
         0,
         "3\t03/01/05\t10:00:00\t" + SubjectUtf8 + "\tWin Title\thttp://a\t12\t" + body("12") +
             "\t" + deleted + "\n" + "2\t03/01/04\t09:00:00\tnul\t\t\t" + third + "\t" +
             body(third) + "\t" + std::to_string(file.size()) + "\n" +
             "1\t02/12/31\t23:59:59\told\t\t\t" + second + "\t" + body(second) + "\t" + third +
             "\n",
         ""},
        {{"show", MemoUtf8, "3"}, 0, "one\r\n\r\n", ""},
        {{"show", MemoUtf8, "2"}, 0, MemoUtf8 + "\r\n\r\n\r\n", ""},
        {{"show", MemoUtf8, "1"}, 0, "\r\n", ""},
        {{"show", MemoUtf8, "4"}, 1, "", Message("no record 4 in " + MemoUtf8)},
        {{"show", MemoUtf8, "x"}, 1, "", "usage: snipcase-cli [--dir DIR] show CATEGORY NO\n"},
        {{"show", MemoUtf8, "0"}, 1, "", "usage: snipcase-cli [--dir DIR] show CATEGORY NO\n"},
        {{"count", "missing"}, 1, "", Message("分類名: missing の分類は存在しません")},
        {{"count", "a"}, 1, "", Message("分類名: a の分類は存在しません")}, // exact name
        {{"count", "dir"}, 1, "", Message("分類名: dir の分類は存在しません")},
        {{"count"}, 1, "", "usage: snipcase-cli [--dir DIR] count CATEGORY\n"},
        {{"list", "a", "b"}, 1, "", "usage: snipcase-cli [--dir DIR] list CATEGORY\n"},
    };
    for (const Case& c : cases) {
        const CliRun o = Run(c.args);
        const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(o.status, c.status) << what;
        EXPECT_EQ(o.out, c.out) << what;
        EXPECT_EQ(o.err, c.err) << what;
    }
    EXPECT_EQ(ReadFile(logs_ / (MemoUtf8 + ".Log")), file); // reading changes nothing
}

TEST_F(CliTest, AddWritesTheRegistrationRecord) {
    constexpr std::size_t Block = 1 << 20;
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string input;
        std::string fieldsAndBody; // the record after the date and time, CP932
    };
    const Case cases[] = {
        {"empty input", {}, "", "\t\t\r\n\r\n"},
        {"final LF adds no line", {"--subject", "s"}, "a\n", "s\t\t\r\na\r\n\r\n"},
        {"CR before LF dropped", {}, "a\r\nb", "\t\t\r\na\r\nb\r\n\r\n"},
        {"empty lines kept", {}, "a\n\n", "\t\t\r\na\r\n\r\n\r\n"},
        {"one empty line", {}, "\n", "\t\t\r\n\r\n\r\n"},
        {"fields and Japanese text",
         {"--subject", SubjectUtf8, "--window", " W ", "--url", "http://x/?a=1"},
         MemoUtf8 + "\n",
         SubjectCp932 + "\t W \thttp://x/?a=1\r\n" + MemoCp932 + "\r\n\r\n"},
        {"binary input becomes ?", {}, "\xFF\xFE\x80z", "\t\t\r\n???z\r\n\r\n"},
        {"NUL bytes kept", {}, std::string("a\0b\n", 4), std::string("\t\t\r\na\0b\r\n\r\n", 11)},
        {"marker inside the memo written unchanged",
         {},
         "!HEaDER x\n",
         "\t\t\r\n!HEaDER x\r\n\r\n"},
        {"TAB in a subject written unchanged", {"--subject", "a\tb"}, "", "a\tb\t\t\r\n\r\n"},
        // Standard input is read in blocks of 1 MiB: a character, a bad sequence and a CR LF
        // cut by the first block's end.
        {"character across a block boundary",
         {},
         std::string(Block - 1, 'a') + MemoUtf8 + "\n",
         "\t\t\r\n" + std::string(Block - 1, 'a') + MemoCp932 + "\r\n\r\n"},
        {"bad sequence across a block boundary",
         {},
         std::string(Block - 2, 'a') + "\xE3\x81z",
         "\t\t\r\n" + std::string(Block - 2, 'a') + "??z\r\n\r\n"},
        {"CR LF across a block boundary",
         {},
         std::string(Block - 1, 'a') + "\r\nb",
         "\t\t\r\n" + std::string(Block - 1, 'a') + "\r\nb\r\n\r\n"},
    };
    const fs::path file = logs_ / "c.Log";
    const std::regex stamp(R"(!HEaDER \d\d/\d\d/\d\d\t\d\d:\d\d:\d\d\t)");
    for (const Case& c : cases) {
        const std::string before = "existing\r\n";
        WriteFile(file, before);
        std::vector<std::string> args{"add", "c"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun o = Run(args, c.input);
        EXPECT_EQ(o.status, 0) << c.name << ": " << o.err;
        EXPECT_EQ(o.out + o.err, "") << c.name;
        const std::string bytes = ReadFile(file);
        ASSERT_GE(bytes.size(), before.size() + 26) << c.name;
        EXPECT_EQ(bytes.substr(0, before.size()), before) << c.name;
        EXPECT_TRUE(std::regex_match(bytes.substr(before.size(), 26), stamp)) << c.name;
        EXPECT_EQ(bytes.substr(before.size() + 26), c.fieldsAndBody) << c.name;
    }
    // What add wrote reads back through count and show.
    WriteFile(file, "");
    ASSERT_EQ(Run({"add", "c"}, "x\r\ny\n").status, 0);
    EXPECT_EQ(Run({"count", "c"}).out, "1\n");
    EXPECT_EQ(Run({"show", "c", "1"}).out, "x\r\ny\r\n\r\n");
}

TEST_F(CliTest, AddRefusesAndFails) {
    WriteFile(logs_ / "c.Log", "");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string usage = "usage: snipcase-cli [--dir DIR] add CATEGORY [--subject S] "
                              "[--window W] [--url U] [--wait SECONDS] < TEXT\n";
    const Case cases[] = {
        {{"add", "c", "--subject", "a\rb"}, 1, Message("--subject must be one line")},
        {{"add", "c", "--url", "a\nb"}, 1, Message("--url must be one line")},
        {{"add", "c", "--colour", "x"}, 1, Message("unknown option --colour") + usage},
        {{"add", "c", "--subject"}, 1, Message("--subject needs a value") + usage},
        {{"add"}, 1, usage},
        {{"add", "none"}, 1, Message("分類名: none の分類は存在しません")},
    };
    for (const Case& c : cases) {
        const CliRun o = Run(c.args, "text\n");
        EXPECT_EQ(o.status, c.status) << c.args.back();
        EXPECT_EQ(o.err, c.err) << c.args.back();
    }
    EXPECT_EQ(ReadFile(logs_ / "c.Log"), "");
    EXPECT_FALSE(fs::exists(logs_ / "none.Log")); // add never creates a category file
}

TEST_F(CliTest, CatalogueCommands) {
    WriteFile(logs_ / "memo.Log", "x");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
        std::vector<std::string> after; // the data directory afterwards
    };
    const std::string forbidden = Message("\\/:*?\"<>|.の文字は分類名に使用出来ません");
    const Case cases[] = {
        {{"new", "  "}, 1, Message("分類名を指定してください"), {"memo.Log"}},
        {{"new", "MEMO"}, 1, Message("その分類名は既に使用されています"), {"memo.Log"}},
        {{"new", "a/b"}, 1, forbidden, {"memo.Log"}},
        {{"new", "a.b"}, 1, forbidden, {"memo.Log"}},
        {{"new", "emoji😀"},
         1,
         Message("分類名にShift_JISで表せない文字が含まれています"),
         {"memo.Log"}}, // not the forbidden "?" it would turn into
        {{"new", "表"}, 0, "", {"memo.Log", "表.Log"}},
        {{"new", " memo"}, 0, "", {" memo.Log", "memo.Log", "表.Log"}},
        {{"rename", "memo", " "},
         1,
         Message("分類名が指定されなかったので処理を中止しました"),
         {" memo.Log", "memo.Log", "表.Log"}},
        {{"rename", "memo", "Memo"},
         1,
         Message("その分類名は既に使用されているため処理を中止しました"),
         {" memo.Log", "memo.Log", "表.Log"}},
        {{"rename", "memo", "x|y"}, 1, forbidden, {" memo.Log", "memo.Log", "表.Log"}},
        {{"rename", "memo", "한"},
         1,
         Message("分類名にShift_JISで表せない文字が含まれています"),
         {" memo.Log", "memo.Log", "表.Log"}},
        {{"rename", "nothing", "y"},
         1,
         Message("分類名: nothing の分類は存在しません"),
         {" memo.Log", "memo.Log", "表.Log"}},
        {{"rename", "memo", "renamed"}, 0, "", {" memo.Log", "renamed.log", "表.Log"}},
        {{"delete", "memo"},
         1,
         Message("分類名: memo の分類は存在しません"),
         {" memo.Log", "renamed.log", "表.Log"}},
        {{"delete", "表"}, 0, "", {" memo.Log", "renamed.log"}},
        {{"new"},
         1,
         "usage: snipcase-cli [--dir DIR] new NAME [--wait SECONDS]\n",
         {" memo.Log", "renamed.log"}},
    };
    for (const Case& c : cases) {
        const CliRun o = Run(c.args);
        const std::string what = c.args[0] + (c.args.size() > 1 ? " '" + c.args[1] + "'" : "");
        EXPECT_EQ(o.status, c.status) << what;
        EXPECT_EQ(o.out, "") << what;
        EXPECT_EQ(o.err, c.err) << what;
        EXPECT_EQ(Listing(), c.after) << what;
    }
    EXPECT_EQ(ReadFile(logs_ / "renamed.log"), "x");
    EXPECT_EQ(fs::file_size(logs_ / " memo.Log"), 0u); // a new category is an empty file
}

// The catalogue's failures keep their text and say why on a second line: the system's reason
// for the call that failed, in the language of the user's locale.
TEST_F(CliTest, CatalogueFailuresGiveTheSystemsReason) {
    WriteFile(logs_ / "memo.Log", "x");
    fs::create_directory(logs_ / "taken.Log"); // no category, yet its file name is taken
    fs::create_directory(logs_ / "dir.log");
    const std::vector<std::string> before = Listing();
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"new", "taken"}, Message("新規の分類作成に失敗しました") + ReasonLine(EEXIST)},
        {{"rename", "memo", "dir"}, Message("分類の名称変更に失敗しました") + ReasonLine(EEXIST)},
    };
    for (const auto& c : cases) {
        const CliRun o = Run(c.args);
        EXPECT_EQ(o.status, 2) << c.args[0];
        EXPECT_EQ(o.out, "") << c.args[0];
        EXPECT_EQ(o.err, c.err) << c.args[0];
    }
    EXPECT_EQ(Listing(), before);

    locale_t japanese = ::newlocale(LC_ALL_MASK, "ja_JP.UTF-8", locale_t{});
    SNIPCASE_REQUIRE_OR_SKIP(japanese != locale_t{},
                             "ja_JP.UTF-8 is not installed (scripts/deps.sh generates it)");
    ::freelocale(japanese);
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    const CliRun o = Run({"new", "taken"});
    saved ? ::setenv("LC_ALL", savedValue.c_str(), 1) : ::unsetenv("LC_ALL");
    EXPECT_EQ(o.err, Message("新規の分類作成に失敗しました") + Message("ファイルが存在します"));
}

// A folder brought from Windows: file names in Shift_JIS, one of them shared with a UTF-8 file.
TEST_F(CliTest, ShiftJisFileNames) {
    const std::string hyoSjis = "\x95\x5C"; // 表
    const std::string one = Record('!', "03/01/01", "00:00:00", "s", "", "", "one\r\n");
    WriteFile(logs_ / (MemoCp932 + ".log"), one);
    WriteFile(logs_ / (hyoSjis + ".log"), one);
    WriteFile(logs_ / "表.Log", one);
    const std::vector<std::string> before = Listing();

    const CliRun categories = Run({"categories"});
    EXPECT_EQ(categories.status, 0);
    EXPECT_EQ(categories.out, MemoUtf8 + "\n表\n表\n");
    const CliRun count = Run({"count", MemoUtf8});
    EXPECT_EQ(count.status, 0) << count.err;
    EXPECT_EQ(count.out, "1\n");

    // Every command refuses the shared name and names both files (bytes that are not UTF-8
    // written as \xHH), without touching either.
    const std::string refusal =
        Message("分類名: 表 は複数のファイルで使われているため処理を中止しました (" +
                logs_.string() + "/\\x95\\x5C.log, " + logs_.string() + "/表.Log)");
    const std::vector<std::vector<std::string>> commands = {{"count", "表"},
                                                            {"list", "表"},
                                                            {"show", "表", "1"},
                                                            {"add", "表"},
                                                            {"compact", "表"},
                                                            {"grep", "表", "one"},
                                                            {"grep", "表", "--count", "one"},
                                                            {"delete", "表"},
                                                            {"rename", "表", "x"}};
    for (const auto& args : commands) {
        const CliRun o = Run(args, "text");
        EXPECT_EQ(o.status, 1) << args[0];
        EXPECT_EQ(o.out, "") << args[0];
        EXPECT_EQ(o.err, refusal) << args[0];
    }
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(ReadFile(logs_ / (hyoSjis + ".log")), one);
    EXPECT_EQ(ReadFile(logs_ / "表.Log"), one);

    // A renamed Shift_JIS file gets a UTF-8 name.
    const CliRun renamed = Run({"rename", MemoUtf8, "新"});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(ReadFile(logs_ / "新.log"), one);
    EXPECT_FALSE(fs::exists(logs_ / (MemoCp932 + ".log")));
    // With its twin gone, the Shift_JIS file is reached by the name it shows.
    ASSERT_EQ(Run({"delete", "表"}).status, 1);
    fs::remove(logs_ / "表.Log");
    const CliRun added = Run({"add", "表"}, "two");
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(Run({"count", "表"}).out, "2\n");
}

TEST_F(CliTest, CompactDropsDeletedRecords) {
    const std::string live1 = Record('!', "03/01/01", "00:00:00", "a", "", "", "keep\r\n");
    const std::string dead = Record('~', "03/01/02", "00:00:00", "b", "", "", "drop\r\n");
    const std::string live2 = Record('!', "03/01/03", "00:00:00", "c", "", "", "");
    const std::string file = live1 + dead + live2;
    WriteFile(logs_ / "c.log", file);
    WriteFile(logs_ / "c.tmp", "stray work file");
    WriteFile(logs_ / "e.Log", "");
    const CliRun o = Run({"compact", "c"});
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string rate = std::to_string(dead.size() * 100 / file.size());
    EXPECT_EQ(o.out, "最適化が完了しました(圧縮率" + rate + "%)\n");
    EXPECT_EQ(ReadFile(logs_ / "c.log"), live1 + live2);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"c.log", "e.Log"}));
    const CliRun empty = Run({"compact", "e"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "最適化が完了しました\n");
}

TEST_F(CliTest, MissingDirectoryAndLockedFile) {
    const fs::path missing = root_ / "nowhere";
    const std::vector<std::vector<std::string>> commands = {
        {"categories"},   {"count", "c"}, {"list", "c"},   {"show", "c", "1"},  {"add", "c"},
        {"compact", "c"}, {"new", "c"},   {"delete", "c"}, {"rename", "c", "d"}};
    for (const auto& args : commands) {
        const CliRun o = Run(args, "", &missing);
        EXPECT_EQ(o.status, 2) << args[0];
        EXPECT_EQ(o.out, "") << args[0];
        EXPECT_EQ(o.err, Message(missing.string() + "のI/Oエラー")) << args[0];
    }
    EXPECT_FALSE(fs::exists(missing));

    // Another process holds the file for changing: readers and writers get the I/O error.
    const fs::path file = logs_ / "c.Log";
    const std::string bytes = Record('!', "03/01/01", "00:00:00", "a", "", "", "x\r\n");
    WriteFile(file, bytes);
    const int fd = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"count", "c"}, {"list", "c"}, {"show", "c", "1"}, {"add", "c"}, {"compact", "c"}}) {
        const CliRun o = Run(args, "new memo\n");
        EXPECT_EQ(o.status, 2) << args[0];
        EXPECT_EQ(o.out, "") << args[0];
        EXPECT_EQ(o.err, Message(file.string() + "のI/Oエラー")) << args[0];
    }
    // The catalogue's changes say why on a second line: the lock.
    const CliRun del = Run({"delete", "c"});
    EXPECT_EQ(del.status, 2);
    EXPECT_EQ(del.err, Message("分類の削除に失敗しました") + ReasonLine(EWOULDBLOCK));
    ::close(fd);
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_EQ(Listing(), std::vector<std::string>{"c.Log"});
}

TEST_F(CliTest, ProgramLevelUsage) {
    const CliRun none = RunRaw({}, "");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("usage: snipcase-cli [--dir DIR] COMMAND"), std::string::npos);
    const CliRun unknown = RunRaw({"--dir", logs_.string(), "frobnicate"}, "");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err.rfind("snipcase-cli: unknown command frobnicate\n", 0), 0u);
    const CliRun help = RunRaw({"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Every command's usage, then a line that says what it does.
    for (const char* command :
         {"categories", "count CATEGORY", "list CATEGORY", "show CATEGORY NO", "add CATEGORY",
          "compact CATEGORY", "new NAME", "delete NAME", "rename NAME NEWNAME",
          "remove CATEGORY NO...", "copy CATEGORY NO... DEST", "move CATEGORY NO... DEST",
          "edit CATEGORY NO", "grep CATEGORY", "match [--precision P]"}) {
        const std::size_t at = help.out.find(std::string("\n  ") + command);
        ASSERT_NE(at, std::string::npos) << command;
        const std::size_t next = help.out.find('\n', at + 1);
        EXPECT_EQ(help.out.compare(next, 7, "\n      "), 0) << command;
        EXPECT_GT(help.out.find('\n', next + 1) - next, 20u) << command;
    }
    // Every option of the commands and every precision level on a line of its own.
    for (const char* line : {"\n  --subject S ", "\n  --window W ", "\n  --url U ", "\n  --body - ",
                             "\n  --precision P ", "\n  --count ", "\n  --wait SECONDS ",
                             "\n  0  exact", "\n  1  case-blind", "\n  2  also width-blind",
                             "\n  3  also across line breaks", "\n  4  also across blanks"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
}

// count reads the file without the record index; it must count exactly the records that the
// index (shown by list) holds, on every odd line the format allows.
TEST_F(CliTest, CountAgreesWithTheRecordIndex) {
    const std::string fragments[] = {
        "!HEaDER 03/01/01\t00:00:00\ts\tw\tu\r\n",
        "~HEaDER 03/01/01\t00:00:00\r\n",
        "!HEaDER 03/01/01\t123456789\ts\r\n",                 // time field too long: not a header
        "!HEaDER 03/01/01\r\n",                               // marker and date only: a header
        std::string("!HEaDER 03/01/01\0\t123456789\r\n", 29), // NUL hides the long time
        std::string("!HEa\0ER 03/01/01\t00:00:00\r\n", 28),   // NUL inside the marker
        "!HEaDER 03\t00:00:00\rno LF after the CR\r\n",
        "!HEaDER x\t1\t2\n!HEaDER y\t2\r\n",          // LF alone is part of the line
        std::string(3999, 'x') + "\r\n",              // its LF starts the next examined line
        "!HEaDER " + std::string(3991, 's') + "\r\n", // header longer than 3998 bytes
        "body line\r\n",
        "\r\n",
        "!HEaDER trailing piece without CR",
    };
    std::uint32_t seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 24; ++round) {
        std::string file;
        const unsigned count = round < static_cast<int>(std::size(fragments)) ? 2 : next() % 12;
        if (round < static_cast<int>(std::size(fragments)))
            file = fragments[0] + fragments[round];
        for (unsigned i = 0; i < count; ++i)
            file += fragments[next() % std::size(fragments)];
        WriteFile(logs_ / "r.Log", file);
        const CliRun counted = Run({"count", "r"});
        const CliRun listed = Run({"list", "r"});
        ASSERT_EQ(counted.status, 0) << round;
        ASSERT_EQ(listed.status, 0) << round;
        const auto lines = std::count(listed.out.begin(), listed.out.end(), '\n');
        EXPECT_EQ(counted.out, std::to_string(lines) + "\n") << "round " << round;
    }
}

// A listing of tens of thousands of memos, newest first, is put together in windows of the
// list read in file order (and so is grep's): its lines must still come in date order, each
// with its own record's fields and offsets.
TEST_F(CliTest, LongListingsStayNewestFirst) {
    constexpr std::size_t count = 70000; // more than one window
    std::string file;
    struct Line {
        std::size_t stamp;
        std::string text; // the line without its number
        bool hit;
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t stamp = i * 9973 % count; // every stamp once, in no order
        char date[9], time[9];
        std::snprintf(date, sizeof date, "00/01/%02zu", stamp / 10000);
        std::snprintf(time, sizeof time, "%02zu:%02zu:00", stamp % 10000 / 100, stamp % 100);
        const std::string head = Record('!', date, time, SubjectCp932 + std::to_string(i), "w",
                                        i % 3 == 0 ? "http://u" : "", "");
        const std::string body = i == 5 ? "z\r\n" : "b\r\n"; // grep b finds all but one
        const std::size_t header = file.size();
        file += head.substr(0, head.size() - 2) + body;
        const std::size_t bodyPos = header + head.size() - 2;
        lines.push_back({stamp,
                         std::string(date) + "\t" + time + "\t" + SubjectUtf8 + std::to_string(i) +
                             "\tw\t" + (i % 3 == 0 ? "http://u" : "") + "\t" +
                             std::to_string(header) + "\t" + std::to_string(bodyPos) + "\t" +
                             std::to_string(file.size()),
                         i != 5});
    }
    WriteFile(logs_ / "long.Log", file);
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.stamp > b.stamp; });
    std::string listed, found;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string line = std::to_string(count - k) + "\t" + lines[k].text + "\n";
        listed += line;
        if (lines[k].hit)
            found += line;
    }
    const CliRun list = Run({"list", "long"});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(list.out == listed)
        << "the listing differs from byte "
        << std::mismatch(list.out.begin(), list.out.end(), listed.begin(), listed.end()).first -
               list.out.begin();
    const CliRun grep = Run({"grep", "long", "b"});
    EXPECT_EQ(grep.status, 0);
    EXPECT_TRUE(grep.out == found)
        << "the hits differ from byte "
        << std::mismatch(grep.out.begin(), grep.out.end(), found.begin(), found.end()).first -
               grep.out.begin();
}

// File names made elsewhere may hold a TAB or a line break: listed one per line, each control
// byte shown as U+FFFD, and still reached by the real name. New names never get one.
TEST_F(CliTest, ControlBytesInCategoryNames) {
    const std::string one = Record('!', "03/01/01", "00:00:00", "s", "", "", "one\r\n");
    WriteFile(logs_ / "a\tb.Log", one);
    WriteFile(logs_ / "c\nd.log", "");
    const CliRun listed = Run({"categories"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "a\xEF\xBF\xBD"
                          "b\nc\xEF\xBF\xBD"
                          "d\n");
    EXPECT_EQ(Run({"count", "a\tb"}).out, "1\n");
    const CliRun added = Run({"add", "c\nd"}, "memo");
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(Run({"count", "c\nd"}).out, "1\n");

    const std::string forbidden = Message("\\/:*?\"<>|.の文字は分類名に使用出来ません");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"new", "x\ty"}, {"new", "x\ny"}, {"new", "x\x7Fy"}, {"rename", "a\tb", "p\rq"}}) {
        const CliRun o = Run(args);
        EXPECT_EQ(o.status, 1) << args[1];
        EXPECT_EQ(o.err, forbidden) << args[1];
    }
    const CliRun renamed = Run({"rename", "a\tb", "ab"});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(ReadFile(logs_ / "ab.log"), one);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"ab.log", "c\nd.log"}));
}

TEST_F(CliTest, ConflictCopiesAreNoCategoriesUntilMerged) {
    const std::string memo = Record('!', "26/12/15", "10:00:00", "a", "w", "u", "one") + "\r\n";
    const std::string theirs = Record('!', "26/12/15", "11:00:00", "b", "w", "u", "two") + "\r\n";
    const std::string copy = "memo.sync-conflict-20261215-101010-ABCDEFG.Log";
    WriteFile(logs_ / "memo.Log", memo);
    WriteFile(logs_ / copy, memo + theirs);
    WriteFile(logs_ / "lone (conflicted copy 2026-12-15 101010).log", "");

    EXPECT_EQ(Run({"categories"}).out, "lone (conflicted copy 2026-12-15 101010)\nmemo\n");
    for (const char* command : {"delete", "rename"}) {
        std::vector<std::string> args{command, "memo"};
        if (std::string(command) == "rename")
            args.push_back("other");
        const CliRun refused = Run(args);
        EXPECT_EQ(refused.status, 2) << command;
        EXPECT_EQ(
            refused.err,
            Message("分類「memo」には同期ツールの競合コピーがあります。先に統合してください:") +
                Message(copy))
            << command;
    }

    const CliRun merged = Run({"merge", "memo"});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out,
              copy + ": appended 1 (0 deleted), marked 0, moved to merged/" + copy + "\n");
    EXPECT_EQ(ReadFile(logs_ / "memo.Log"), memo + theirs);
    EXPECT_EQ(ReadFile(logs_ / "merged" / copy), memo + theirs);
    const CliRun again = Run({"merge", "memo"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(Run({"merge", "nothing"}).status, 1);
    EXPECT_EQ(Run({"rename", "memo", "other"}).status, 0);
}
