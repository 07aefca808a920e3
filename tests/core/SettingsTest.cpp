#include "RequireOrSkip.h"
#include "core/io/FileReplace.h"
#include "core/settings/HotKey.h"
#include "core/settings/IniDocument.h"
#include "core/settings/IniValues.h"
#include "core/settings/MyIniFile.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace snipcase;
using snipcase::testing::AsUnprivileged;
using snipcase::testing::BecomeNobody;
using snipcase::testing::FileNames;
using snipcase::testing::InChild;
using snipcase::testing::NobodyId;
using snipcase::testing::TempDir;
using snipcase::testing::WriteFile;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, bytes), 0) << path;
    return bytes;
}

class SettingsFileTest : public ::testing::Test {
protected:
    std::vector<std::string> DirectoryNames() const { return FileNames(dir_); }
    TempDir temp_;
    fs::path dir_ = temp_.Path();
    fs::path ini_ = dir_ / "snipcase.ini";
};

} // namespace

TEST(IniValues, IntegerForms) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"0x10", 16},
        {"0X1f", 31},
        {"$FF", 255},
        {"$ffffffff", -1},
        {"-$10", -16},
        {"0x7FFFFFFF", 2147483647},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"3e2", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"--1", std::nullopt},
        {"-", std::nullopt},
        {"0xG", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIniInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(IniValues, BooleanAndCharacterForms) {
    EXPECT_EQ(ParseIniBoolean("1"), true);
    EXPECT_EQ(ParseIniBoolean("2"), true);
    EXPECT_EQ(ParseIniBoolean("0x10"), true);
    EXPECT_EQ(ParseIniBoolean("-1"), true);
    EXPECT_EQ(ParseIniBoolean("0"), false);
    EXPECT_EQ(ParseIniBoolean("$0"), false);
    EXPECT_EQ(ParseIniBoolean("yes"), std::nullopt);
    EXPECT_EQ(ParseIniCharacter("Z"), 'Z');
    EXPECT_EQ(ParseIniCharacter("AB"), ' ');
    EXPECT_EQ(ParseIniCharacter(""), ' ');
    EXPECT_EQ(ParseIniCharacter("\x82\xA0"), ' '); // one double-byte character is two bytes
    EXPECT_EQ(FormatIniInteger(INT32_MIN), "-2147483648");
    EXPECT_EQ(FormatIniBoolean(true), "1");
    EXPECT_EQ(FormatIniBoolean(false), "0");
}

TEST(IniDocument, ReadsAsTheSystemDoes) {
    const std::string file = "Stray=before any section\r\n"
                             "[ options ]  trailing words\r\n"
                             "  Key1 = spaced value \t\r\n"
                             "Quoted=\"in quotes\"\n"
                             "Single='x'\n"
                             "Half=\"open\n"
                             "NoEquals\n"
                             "Empty=\n"
                             "key1=second wins never\n"
                             "Eq=a=b\n"
                             "[Other]\r\n"
                             "Key1=other\r\n"
                             "[OPTIONS]\r\n"
                             "Late=in a second section of the same name\r\n"
                             "[\x83\x5D\x83]\x5D]\r\n" // a name whose trail byte is "]"
                             "K=jp";
    const IniDocument doc = IniDocument::Parse(file);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"Options", "Key1", "spaced value"},
        {"OPTIONS", "KEY1", "spaced value"},
        {"Options", "Quoted", "in quotes"},
        {"Options", "Single", "x"},
        {"Options", "Half", "\"open"},
        {"Options", "Empty", ""},
        {"Options", "Eq", "a=b"},
        {"Options", "NoEquals", std::nullopt},
        {"Options", "Stray", std::nullopt},
        {"Options", "Late", std::nullopt}, // only the first section of a name counts
        {"Other", "Key1", "other"},
        {"Missing", "Key1", std::nullopt},
        {"\x83\x5D\x83]\x5D", "K", "jp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
    EXPECT_EQ(doc.Serialize(), file);
}

TEST(IniDocument, SetChangesOnlyItsLine) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"empty file", "", "Files", "LastName", "memo", "[Files]\r\nLastName=memo\r\n"},
        {"rewrite keeps the name's spelling", "[files]\nlastname = old \n[X]\n", "Files",
         "LastName", "new", "[files]\nlastname=new\r\n[X]\n"},
        {"add after last key, before blank lines", "[A]\r\nK=1\r\n\r\n[B]\r\n", "A", "L", "2",
         "[A]\r\nK=1\r\nL=2\r\n\r\n[B]\r\n"},
        {"add to empty section", "[A]\n[B]\n", "A", "L", "2", "[A]\nL=2\r\n[B]\n"},
        {"new section after a blank line", "[A]\r\nK=1\r\n", "B", "L", "2",
         "[A]\r\nK=1\r\n\r\n[B]\r\nL=2\r\n"},
        {"last line without a break", "[A]\r\nK=1", "A", "L", "2", "[A]\r\nK=1\r\nL=2\r\n"},
        {"rewrite of last line without a break", "[A]\nK=1", "A", "K", "3", "[A]\nK=3\r\n"},
        {"file ends in a blank line", "[A]\n\n", "B", "L", "2", "[A]\n\n[B]\r\nL=2\r\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::Parse(c.before);
        doc.Set(c.section, c.key, c.value);
        EXPECT_EQ(doc.Serialize(), c.after) << c.name;
        EXPECT_EQ(doc.Get(c.section, c.key), c.value) << c.name;
    }
}

TEST(HotKey, ShortCutTexts) {
    struct Case {
        const char* text;
        HotKeyCombination combination;
    };
    const Case cases[] = {
        {"Ctrl+Alt+C", 0xC043},
        {"Ctrl+c", 0x4043},
        {"alt+ctrl+SHIFT+z", 0xE05A},
        {"Shift+5", 0x2035},
        {"0", 0x0030},
        {"Alt+9", 0x8039},
        {"Ctrl+ ", 0},
        {"Ctrl+AB", 0},
        {"Ctrl+", 0},
        {"Ctrl+F1", 0},
        {"Ctrl++", 0},
        {"", 0},
        {"Ctrl+Alt+\x82\x60", 0},
        {"Ctrl+Shift+Alt+Ctrl+Q", 0x6051 | 0x8000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToShortCut(c.text), c.combination) << '"' << c.text << '"';
    EXPECT_EQ(ShortCutText(true, true, true, 'C'), "Ctrl+Shift+Alt+C");
    EXPECT_EQ(ShortCutText(false, false, false, 'x'), "x");
}

TEST(HotKey, SplitTakesTheCombinationApart) {
    for (const HotKeyCombination c : {0xC043, 0x2035, 0xE05A, 0x0030}) {
        const HotKeyParts parts = SplitHotKey(c);
        const std::string text = ShortCutText(parts.ctrl, parts.shift, parts.alt, parts.KeyChar());
        EXPECT_EQ(TextToShortCut(text), c) << text;
    }
    const HotKeyParts parts = SplitHotKey(0x8070); // F1 with Alt: a key the settings never name
    EXPECT_TRUE(parts.alt);
    EXPECT_FALSE(parts.ctrl);
    EXPECT_EQ(parts.keyCode, 0x70);
    EXPECT_EQ(parts.KeyChar(), '\0');
}

TEST_F(SettingsFileTest, DefaultsWithoutAFile) {
    const TMyIniFile settings(ini_);
    EXPECT_FALSE(settings.HotKeyEnabled());
    EXPECT_TRUE(settings.SingleClickMode());
    EXPECT_TRUE(settings.UseHotKeyCtrl());
    EXPECT_FALSE(settings.UseHotKeyShift());
    EXPECT_TRUE(settings.UseHotKeyAlt());
    EXPECT_EQ(settings.HotKeyChar(), 'C');
    EXPECT_EQ(settings.HotKeyShortCut(), 0x4000 + 0x8000 + 0x43);
    const std::int32_t widths[] = {55, 55, 160, 160, 160};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(settings.ColWidth(n), widths[n - 1]) << n;
    EXPECT_EQ(settings.ColWidth(0), 0);
    EXPECT_EQ(settings.ColWidth(6), 0);
    EXPECT_EQ(settings.Left(), 0);
    EXPECT_EQ(settings.Top(), 0);
    EXPECT_EQ(settings.Width(), 0);
    EXPECT_EQ(settings.Height(), 0);
    EXPECT_EQ(settings.MemoHeight(), 0);
    EXPECT_EQ(settings.SaveTextPath(), "");
    EXPECT_EQ(settings.LastName(), "");
    EXPECT_FALSE(fs::exists(ini_)); // reading never creates the file
}

TEST_F(SettingsFileTest, ModifierRuleAndStoredHotKeys) {
    struct Case {
        const char* options; // the [Options] body
        bool ctrl, shift, alt;
        char key;
        HotKeyCombination combination;
    };
    const Case cases[] = {
        {"UseHotKeyCtrl=0\r\nUseHotKeyShift=0\r\nUseHotKeyAlt=0\r\nHotKeyChar=Z\r\n", true, false,
         true, 'C', 0xC043},
        {"HotKeyChar=Z\r\n", true, false, true, 'C', 0xC043},
        {"UseHotKeyShift=2\r\nHotKeyChar=Z\r\n", false, true, false, 'Z', 0x205A},
        {"UseHotKeyShift=0x10\r\nHotKeyChar=7\r\n", false, true, false, '7', 0x2037},
        {"UseHotKeyShift=word\r\nUseHotKeyAlt=1\r\nHotKeyChar=q\r\n", false, false, true, 'q',
         0x8051},
        {"UseHotKeyCtrl=1\r\nHotKeyChar=c\r\n", true, false, false, 'c', 0x4043},
        {"UseHotKeyCtrl=1\r\nHotKeyChar=AB\r\n", true, false, false, ' ', 0},
        {"UseHotKeyCtrl=1\r\n", true, false, false, ' ', 0},
        {"usehotkeyctrl = 1\nhotkeychar = x\n", true, false, false, 'x', 0x4058},
    };
    for (const Case& c : cases) {
        WriteFile(ini_, std::string("[Options]\r\n") + c.options);
        const TMyIniFile settings(ini_);
        EXPECT_EQ(settings.UseHotKeyCtrl(), c.ctrl) << c.options;
        EXPECT_EQ(settings.UseHotKeyShift(), c.shift) << c.options;
        EXPECT_EQ(settings.UseHotKeyAlt(), c.alt) << c.options;
        EXPECT_EQ(settings.HotKeyChar(), c.key) << c.options;
        EXPECT_EQ(settings.HotKeyShortCut(), c.combination) << c.options;
    }
    // The rule changes memory only.
    WriteFile(ini_, "[Options]\r\nHotKeyChar=Z\r\n");
    const TMyIniFile settings(ini_);
    EXPECT_EQ(ReadBytes(ini_), "[Options]\r\nHotKeyChar=Z\r\n");
}

TEST_F(SettingsFileTest, ReportValuesReadWithDefaultsForBadText) {
    WriteFile(ini_, "[Report]\nColWidth1=70\nColWidth2=0x20\nColWidth3=wide\nColWidth5= $40 \n"
                    "Left=-30\nTop=\"12\"\nWidth=100\nHeight=3e2\nMemoHeight=99999999999\n"
                    "SaveTextPath=/home/u/\x95\x5C/\n"
                    "[Options]\nSingleClickMode=0\nHotKeyEnabled=-1\n"
                    "[Files]\nLastName=\x83\x81\x83\x82\n");
    const TMyIniFile settings(ini_);
    EXPECT_EQ(settings.ColWidth(1), 70);
    EXPECT_EQ(settings.ColWidth(2), 32);
    EXPECT_EQ(settings.ColWidth(3), 160);
    EXPECT_EQ(settings.ColWidth(4), 160);
    EXPECT_EQ(settings.ColWidth(5), 64);
    // Only a width the file really holds counts as the user's; the others are defaults.
    const bool stored[] = {true, true, false, false, true};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(settings.ColWidthStored(n), stored[n - 1]) << n;
    EXPECT_FALSE(settings.ColWidthStored(0));
    EXPECT_FALSE(settings.ColWidthStored(6));
    EXPECT_EQ(settings.Left(), -30);
    EXPECT_EQ(settings.Top(), 12);
    EXPECT_EQ(settings.Width(), 100);
    EXPECT_EQ(settings.Height(), 0);
    EXPECT_EQ(settings.MemoHeight(), 0);
    EXPECT_EQ(settings.SaveTextPath(), "/home/u/\x95\x5C/");
    EXPECT_FALSE(settings.SingleClickMode());
    EXPECT_TRUE(settings.HotKeyEnabled());
    EXPECT_EQ(settings.LastName(), "\x83\x81\x83\x82");
}

TEST_F(SettingsFileTest, WindowsFileKeepsEverythingItDoesNotTouch) {
    const std::string windowsFile = "; written on Windows\r\n"
                                    "[Options]\r\n"
                                    "HotKeyEnabled=1\r\n"
                                    "HotKeyChar=M\r\n"
                                    "UseHotKeyCtrl=1\r\n"
                                    "Unknown=\x95\x5C\x8E\xA6\r\n"
                                    "\r\n"
                                    "[Plugin]\r\n"
                                    "Path=C:\\Tools\\x.dll\r\n"
                                    "\r\n"
                                    "[Report]\r\n"
                                    "ColWidth1=80\r\n"
                                    "Left=10\r\n";
    WriteFile(ini_, windowsFile);
    TMyIniFile settings(ini_);
    EXPECT_TRUE(settings.HotKeyEnabled());
    EXPECT_EQ(settings.HotKeyShortCut(), 0x404D);
    EXPECT_EQ(settings.ColWidth(1), 80);

    ASSERT_TRUE(settings.SetHotKeyEnabled(false).Ok);
    ASSERT_TRUE(settings.SetColWidth(2, 90).Ok);
    ASSERT_TRUE(settings.SetLastName("\x83\x81\x83\x82").Ok);
    EXPECT_EQ(ReadBytes(ini_), "; written on Windows\r\n"
                               "[Options]\r\n"
                               "HotKeyEnabled=0\r\n"
                               "HotKeyChar=M\r\n"
                               "UseHotKeyCtrl=1\r\n"
                               "Unknown=\x95\x5C\x8E\xA6\r\n"
                               "\r\n"
                               "[Plugin]\r\n"
                               "Path=C:\\Tools\\x.dll\r\n"
                               "\r\n"
                               "[Report]\r\n"
                               "ColWidth1=80\r\n"
                               "Left=10\r\n"
                               "ColWidth2=90\r\n"
                               "\r\n"
                               "[Files]\r\n"
                               "LastName=\x83\x81\x83\x82\r\n");
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"snipcase.ini"}); // no work file left
}

TEST_F(SettingsFileTest, EverySetterWritesThrough) {
    TMyIniFile settings(ini_);
    ASSERT_TRUE(settings.SetHotKeyEnabled(true).Ok);
    ASSERT_TRUE(settings.SetUseHotKeyCtrl(false).Ok);
    ASSERT_TRUE(settings.SetUseHotKeyShift(true).Ok);
    ASSERT_TRUE(settings.SetUseHotKeyAlt(false).Ok);
    ASSERT_TRUE(settings.SetHotKeyChar('7').Ok);
    ASSERT_TRUE(settings.SetSingleClickMode(false).Ok);
    for (int n = 1; n <= 5; ++n)
        ASSERT_TRUE(settings.SetColWidth(n, 10 * n).Ok);
    ASSERT_TRUE(settings.SetLeft(-40).Ok);
    ASSERT_TRUE(settings.SetTop(INT32_MIN).Ok);
    ASSERT_TRUE(settings.SetWidth(800).Ok);
    ASSERT_TRUE(settings.SetHeight(600).Ok);
    ASSERT_TRUE(settings.SetMemoHeight(250).Ok);
    ASSERT_TRUE(settings.SetSaveTextPath("/tmp/\x95\x5C/").Ok);
    ASSERT_TRUE(settings.SetLastName("memo").Ok);
    EXPECT_EQ(settings.HotKeyShortCut(), 0x2037);

    EXPECT_EQ(ReadBytes(ini_), "[Options]\r\nHotKeyEnabled=1\r\nUseHotKeyCtrl=0\r\n"
                               "UseHotKeyShift=1\r\nUseHotKeyAlt=0\r\nHotKeyChar=7\r\n"
                               "SingleClickMode=0\r\n\r\n"
                               "[Report]\r\nColWidth1=10\r\nColWidth2=20\r\nColWidth3=30\r\n"
                               "ColWidth4=40\r\nColWidth5=50\r\nLeft=-40\r\nTop=-2147483648\r\n"
                               "Width=800\r\nHeight=600\r\nMemoHeight=250\r\n"
                               "SaveTextPath=/tmp/\x95\x5C/\r\n\r\n"
                               "[Files]\r\nLastName=memo\r\n");
    const TMyIniFile again(ini_);
    EXPECT_TRUE(again.HotKeyEnabled());
    EXPECT_EQ(again.HotKeyShortCut(), 0x2037);
    EXPECT_FALSE(again.SingleClickMode());
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(again.ColWidth(n), 10 * n);
    EXPECT_EQ(again.Left(), -40);
    EXPECT_EQ(again.Top(), INT32_MIN);
    EXPECT_EQ(again.Width(), 800);
    EXPECT_EQ(again.Height(), 600);
    EXPECT_EQ(again.MemoHeight(), 250);
    EXPECT_EQ(again.SaveTextPath(), "/tmp/\x95\x5C/");
    EXPECT_EQ(again.LastName(), "memo");
}

TEST_F(SettingsFileTest, WriteKeepsKeysAnotherProgramWroteMeanwhile) {
    TMyIniFile settings(ini_);
    WriteFile(ini_, "[Files]\nOther=kept\n");
    ASSERT_TRUE(settings.SetLastName("x").Ok);
    EXPECT_EQ(ReadBytes(ini_), "[Files]\nOther=kept\nLastName=x\r\n");
}

TEST_F(SettingsFileTest, LinkIsFollowedAndModeKept) {
    const fs::path real = dir_ / "real.ini";
    WriteFile(real, "[Files]\r\nLastName=a\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_symlink("real.ini", ini_);
    TMyIniFile settings(ini_);
    EXPECT_EQ(settings.LastName(), "a");
    ASSERT_TRUE(settings.SetLastName("b").Ok);
    EXPECT_TRUE(fs::is_symlink(ini_));
    EXPECT_EQ(ReadBytes(real), "[Files]\r\nLastName=b\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SettingsFileTest, FailedWriteNamesTheFileAndKeepsTheValueInMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> prepare; // returns the settings path
        std::function<SettingsWriteResult(TMyIniFile&)> set;
        int error;
    };
    const auto setName = [](TMyIniFile& s) { return s.SetLastName("new"); };
    const Case cases[] = {
        {"parent is a regular file",
         [](const fs::path& dir) {
             WriteFile(dir / "plain", "x");
             return dir / "plain" / "snipcase.ini";
         },
         setName, ENOTDIR},
        {"settings file is a directory",
         [](const fs::path& dir) {
             fs::create_directory(dir / "snipcase.ini");
             return dir / "snipcase.ini";
         },
         setName, EISDIR},
        {"value with a line break", [](const fs::path& dir) { return dir / "snipcase.ini"; },
         [](TMyIniFile& s) { return s.SetSaveTextPath("/a\n[Files]\nLastName=x"); }, EINVAL},
        {"column out of range", [](const fs::path& dir) { return dir / "snipcase.ini"; },
         [](TMyIniFile& s) { return s.SetColWidth(6, 1); }, EINVAL},
    };
    for (const Case& c : cases) {
        const fs::path path = c.prepare(dir_);
        TMyIniFile settings(path);
        const SettingsWriteResult result = c.set(settings);
        EXPECT_FALSE(result.Ok) << c.name;
        EXPECT_EQ(result.Error, c.error) << c.name;
        EXPECT_EQ(result.Message, path.string() + "のI/Oエラー") << c.name;
        try {
            ThrowIfFailed(result);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const SettingsWriteError& e) {
            EXPECT_EQ(std::string(e.what()), result.Message);
        }
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
    // The value in memory has changed all the same; nothing was written.
    fs::create_directory(ini_);
    TMyIniFile settings(ini_);
    EXPECT_FALSE(settings.SetLastName("kept").Ok);
    EXPECT_EQ(settings.LastName(), "kept");
    EXPECT_FALSE(settings.SetSaveTextPath("a\rb").Ok);
    EXPECT_EQ(settings.SaveTextPath(), "a\rb");
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"snipcase.ini"});
}

// A settings file its owner made read-only is never replaced behind the owner's back: the
// write is refused with the settings file's I/O error, the value stays in memory, and the file
// and its folder are left exactly as they were.
TEST_F(SettingsFileTest, ReadOnlyFileIsNotReplaced) {
    const std::string original = "[Files]\r\nLastName=old\r\n";
    WriteFile(ini_, original);
    ASSERT_EQ(::chmod(ini_.c_str(), 0444), 0);
    // Through a link too: the file it names decides.
    const fs::path link = dir_ / "link.ini";
    fs::create_symlink("snipcase.ini", link);
    for (const fs::path& path : {ini_, link}) {
        TMyIniFile settings(path);
        const SettingsWriteResult result = settings.SetLastName("new");
        EXPECT_FALSE(result.Ok) << path;
        EXPECT_EQ(result.Error, EACCES) << path;
        EXPECT_EQ(result.Message, path.string() + "のI/Oエラー");
        EXPECT_EQ(settings.LastName(), "new");
        EXPECT_EQ(ReadBytes(ini_), original);
    }
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"link.ini", "snipcase.ini"}));
    // A write bit for anyone at all lets the owner (here root, or the test's own user) write.
    ASSERT_EQ(::chmod(ini_.c_str(), 0644), 0);
    TMyIniFile settings(ini_);
    EXPECT_TRUE(settings.SetLastName("new").Ok);
    EXPECT_EQ(ReadBytes(ini_), "[Files]\r\nLastName=new\r\n");
}

// A writable folder does not let another user replace a file only its owner may write. The
// writer runs as user 65534 in a child, in a folder it owns, on a file root owns (0644).
TEST_F(SettingsFileTest, FileOfAnotherUserIsNotReplaced) {
    SNIPCASE_REQUIRE_OR_SKIP(::geteuid() == 0, "needs root to hand a fixture to user 65534");
    const std::string original = "[Files]\r\nLastName=old\r\n";
    WriteFile(ini_, original);
    ASSERT_EQ(::chmod(ini_.c_str(), 0644), 0);
    ASSERT_EQ(::chown(dir_.c_str(), NobodyId, NobodyId), 0);
    // Exit codes: 0 refused as expected, others name what went wrong.
    const int code = InChild([&] {
        if (!BecomeNobody())
            return 10;
        TMyIniFile settings(ini_);
        if (settings.LastName() != "old")
            return 11;
        const SettingsWriteResult result = settings.SetLastName("new");
        if (result.Ok)
            return 12;
        if (result.Error != EACCES || result.Message != ini_.string() + "のI/Oエラー")
            return 13;
        return settings.LastName() == "new" ? 0 : 14;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(ini_), original);
    struct stat st {};
    ASSERT_EQ(::stat(ini_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the file was replaced by the other user's copy";
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"snipcase.ini"});
}

// A settings file the user may write but not read (mode 0200): every value takes its default,
// and a write is refused naming the file, for the new file would lose every key the old one
// holds. Root reads any file, so the checks run as user 65534, who owns the folder and file.
TEST_F(SettingsFileTest, UnreadableFileGivesDefaultsAndIsNotReplaced) {
    const std::string original = "[Option]\r\nHotKeyChar=Q\r\nUseHotKeyShift=1\r\n"
                                 "[Files]\r\nLastName=old\r\n";
    WriteFile(ini_, original);
    ASSERT_EQ(::chmod(ini_.c_str(), 0200), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.c_str(), NobodyId, NobodyId), 0);
        ASSERT_EQ(::chown(ini_.c_str(), NobodyId, NobodyId), 0);
    }
    // Exit codes: 0 as expected, others name what went wrong.
    const int code = AsUnprivileged([&] {
        TMyIniFile settings(ini_);
        if (settings.LastName() != "" || settings.HotKeyChar() != 'C' || settings.UseHotKeyShift())
            return 1;
        const SettingsWriteResult result = settings.SetLastName("new");
        if (result.Ok || result.Error != EACCES)
            return 2;
        if (result.Message != ini_.string() + "のI/Oエラー")
            return 3;
        return settings.LastName() == "new" ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(::chmod(ini_.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(ini_), original);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"snipcase.ini"});
}
