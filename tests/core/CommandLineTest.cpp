// The resident program's command line, the autostart entry it writes, and the data folder it
// makes on the first start.
#include "core/shell/CommandLine.h"
#include "core/shell/Autostart.h"
#include "core/shell/DataFolder.h"
#include "core/store/Catalogue.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace snipcase {
namespace {

namespace fs = std::filesystem;

struct TArgsCase {
    std::vector<std::string> Args;
    TResidentAction Action;
    std::string DataDir;
    bool AutostartOn;
    std::string Error;
};

TEST(ResidentCommandLine, Table) {
    using A = TResidentAction;
    const TArgsCase cases[] = {
        {{}, A::Run, "", false, ""},
        {{"--data-dir", "/m"}, A::Run, "/m", false, ""},
        {{"--data-dir", "a", "--data-dir", "b"}, A::Run, "b", false, ""},
        {{"--autostart", "on"}, A::Autostart, "", true, ""},
        {{"--autostart", "off", "--data-dir", "/m"}, A::Autostart, "/m", false, ""},
        {{"--help"}, A::Help, "", false, ""},
        // --help and --version answer even beside a wrong argument.
        {{"--bogus", "--help"}, A::Help, "", false, ""},
        {{"--autostart", "maybe", "--version"}, A::Version, "", false, ""},
        {{"--bogus"}, A::UsageError, "", false, "unknown option --bogus"},
        {{"-h"}, A::UsageError, "", false, "unknown option -h"},
        {{"memo"}, A::UsageError, "", false, "unexpected argument memo"},
        {{"--data-dir"}, A::UsageError, "", false, "--data-dir needs a value"},
        {{"--data-dir", ""}, A::UsageError, "", false, "--data-dir needs a value"},
        {{"--autostart"}, A::UsageError, "", false, "--autostart needs a value"},
        {{"--autostart", "yes"}, A::UsageError, "", false, "--autostart takes on or off, not yes"},
        {{"--data-dir", "/m", "--frob"}, A::UsageError, "", false, "unknown option --frob"},
    };
    for (const TArgsCase& c : cases) {
        std::string shown;
        for (const auto& a : c.Args)
            shown += "[" + a + "]";
        const TResidentCommand command = ParseResidentCommandLine(c.Args);
        EXPECT_EQ(command.Action, c.Action) << shown;
        EXPECT_EQ(command.DataDir, c.DataDir) << shown;
        EXPECT_EQ(command.AutostartOn, c.AutostartOn) << shown;
        EXPECT_EQ(command.Error, c.Error) << shown;
    }
}

TEST(ResidentCommandLine, RegisterGnomeShortcutAndKdePermission) {
    using A = TResidentAction;
    struct TCase {
        std::vector<std::string> Args;
        TResidentAction Action;
        bool Register;
        bool ShortcutOn;
        bool KdeOn;
        std::string Error;
    };
    const TCase cases[] = {
        {{"--register"}, A::Run, true, false, false, ""},
        {{"--data-dir", "/m", "--register"}, A::Run, true, false, false, ""},
        {{"--gnome-shortcut", "on"}, A::GnomeShortcut, false, true, false, ""},
        {{"--gnome-shortcut", "off", "--data-dir", "/m"},
         A::GnomeShortcut,
         false,
         false,
         false,
         ""},
        {{"--gnome-shortcut"},
         A::UsageError,
         false,
         false,
         false,
         "--gnome-shortcut needs a value"},
        {{"--gnome-shortcut", "1"},
         A::UsageError,
         false,
         false,
         false,
         "--gnome-shortcut takes on or off, not 1"},
        {{"--kde-permission", "on"}, A::KdePermission, false, false, true, ""},
        {{"--kde-permission", "off"}, A::KdePermission, false, false, false, ""},
        {{"--kde-permission"},
         A::UsageError,
         false,
         false,
         false,
         "--kde-permission needs a value"},
        {{"--kde-permission", "yes"},
         A::UsageError,
         false,
         false,
         false,
         "--kde-permission takes on or off, not yes"},
        {{"--register", "now"}, A::UsageError, false, false, false, "unexpected argument now"},
    };
    for (const TCase& c : cases) {
        const TResidentCommand command = ParseResidentCommandLine(c.Args);
        EXPECT_EQ(command.Action, c.Action) << c.Args.back();
        EXPECT_EQ(command.Register, c.Register) << c.Args.back();
        EXPECT_EQ(command.GnomeShortcutOn, c.ShortcutOn) << c.Args.back();
        EXPECT_EQ(command.KdePermissionOn, c.KdeOn) << c.Args.back();
        EXPECT_EQ(command.Error, c.Error) << c.Args.back();
    }
}

TEST(ResidentCommandLine, UsageIsOneLineAndHelpNamesEveryOption) {
    EXPECT_EQ(ResidentUsage().find('\n'), std::string::npos);
    EXPECT_EQ(ResidentHelp().rfind(ResidentUsage() + "\n", 0), 0u);
    for (const char* option : {"--data-dir DIR", "--register", "--autostart on", "--autostart off",
                               "--gnome-shortcut on", "--gnome-shortcut off", "--kde-permission on",
                               "--kde-permission off", "--help", "--version"})
        EXPECT_NE(ResidentHelp().find(option), std::string::npos) << option;
    EXPECT_STREQ(ProgramVersion(), "1.2");
}

TEST(Autostart, ExecArgumentQuoting) {
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/snipcase", R"("/usr/bin/snipcase")"},
        {"/home/u/my apps/snipcase", R"("/home/u/my apps/snipcase")"},
        {"/a\"b", R"("/a\\"b")"},  // \" then the backslash escaped for the file
        {"/a\\b", R"("/a\\\\b")"}, // \\ then each escaped again: four
        {"/a$HOME`x`", R"("/a\\$HOME\\`x\\`")"},
        {"/100%/x", R"("/100%%/x")"},   // %% is a literal %, not a field code
        {"/a\tb\nc", "\"/a\\tb\\nc\""}, // string escapes of the file format
        {"/メモ/snipcase", "\"/メモ/snipcase\""},
    };
    for (const auto& [argument, expected] : cases)
        EXPECT_EQ(DesktopExecArgument(argument), expected) << argument;
}

TEST(Autostart, EntryRunsTheProgramByItsPath) {
    const std::string entry = AutostartEntry("/opt/my apps/snipcase", "");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/my apps/snipcase\"\n"), std::string::npos);
    EXPECT_NE(AutostartEntry("/usr/bin/snipcase", "/m m/")
                  .find("\nExec=\"/usr/bin/snipcase\" --data-dir \"/m m/\"\n"),
              std::string::npos);
}

class FolderTest : public ::testing::Test {
protected:
    static std::vector<std::string> Names(const fs::path& dir) {
        std::vector<std::string> names;
        for (const Category& c : RescanCategories(dir))
            names.push_back(c.File.filename().string());
        return names;
    }
    snipcase::testing::TempDir temp_;
    fs::path root_ = temp_.Path();
};

TEST_F(FolderTest, FirstStartMakesThePrivateFolderWithOneEmptyCategory) {
    const fs::path logs = root_ / "data" / "snipcase" / "Logs";
    EXPECT_EQ(MakeDataFolder(logs.string() + "/", true), TFolderMade::Created);
    EXPECT_EQ(Names(logs), std::vector<std::string>{"メモ.Log"});
    EXPECT_EQ(fs::file_size(logs / "メモ.Log"), 0u);
    for (const fs::path& made : {root_ / "data", root_ / "data" / "snipcase", logs}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    // A folder that exists is left alone: the user who deleted every category gets none back.
    fs::remove(logs / "メモ.Log");
    EXPECT_EQ(MakeDataFolder(logs.string(), true), TFolderMade::Existed);
    EXPECT_TRUE(Names(logs).empty());
}

TEST_F(FolderTest, TheCliMakesTheFolderWithoutACategory) {
    const fs::path logs = root_ / "Logs";
    EXPECT_EQ(MakeDataFolder(logs.string() + "/", false), TFolderMade::Created);
    EXPECT_TRUE(fs::is_directory(logs));
    EXPECT_TRUE(Names(logs).empty());
}

TEST_F(FolderTest, AFileInTheWayFails) {
    std::ofstream(root_ / "Logs") << "x";
    EXPECT_EQ(MakeDataFolder((root_ / "Logs").string(), true), TFolderMade::Failed);
    EXPECT_EQ(MakeDataFolder((root_ / "Logs" / "below").string(), true), TFolderMade::Failed);
    EXPECT_FALSE(MakeFolders((root_ / "Logs" / "below").string()));
}

TEST_F(FolderTest, AutostartOnWritesAndOffRemoves) {
    const fs::path file = root_ / "config" / "autostart" / "snipcase.desktop";
    const Outcome on = EnableAutostart(file.string(), "/usr/bin/snipcase", "");
    ASSERT_TRUE(on.Ok) << on.Message;
    EXPECT_EQ(snipcase::testing::ReadFile(file), AutostartEntry("/usr/bin/snipcase", ""));
    // On again replaces the entry whole (a program that moved).
    ASSERT_TRUE(EnableAutostart(file.string(), "/opt/snipcase", "").Ok);
    EXPECT_EQ(snipcase::testing::ReadFile(file), AutostartEntry("/opt/snipcase", ""));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(file.parent_path()), {}).size(), 1u);
    EXPECT_TRUE(DisableAutostart(file.string()).Ok);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(DisableAutostart(file.string()).Ok) << "off twice is no failure";
}

TEST_F(FolderTest, AutostartFailuresAreReported) {
    std::ofstream(root_ / "autostart") << "a file where the folder belongs";
    const Outcome on =
        EnableAutostart((root_ / "autostart" / "snipcase.desktop").string(), "/p", "");
    EXPECT_FALSE(on.Ok);
    EXPECT_NE(on.Message.find("autostart/snipcase.desktop"), std::string::npos) << on.Message;
    fs::create_directory(root_ / "dir");
    fs::create_directory(root_ / "dir" / "snipcase.desktop"); // a folder cannot be unlinked
    EXPECT_FALSE(DisableAutostart((root_ / "dir" / "snipcase.desktop").string()).Ok);
}

} // namespace
} // namespace snipcase
