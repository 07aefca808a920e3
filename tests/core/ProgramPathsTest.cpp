#include "core/shell/ProgramPaths.h"
#include "core/io/SystemReason.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace snipcase {
namespace {

// The portable layout: everything beside the program, whatever its name looks like.
struct TPortableCase {
    const char* Name;
    const char* Program;
    const char* Dir;
    const char* ProgramName;
    const char* Settings;
};

class PortablePathsTest : public ::testing::TestWithParam<TPortableCase> {};

TEST_P(PortablePathsTest, DerivesEveryPathBesideTheProgram) {
    const TPortableCase& c = GetParam();
    const TProgramPaths paths = DeriveProgramPaths(c.Program);
    EXPECT_EQ(paths.Layout, TLayout::Portable);
    EXPECT_EQ(paths.ProgramFile, c.Program);
    EXPECT_EQ(paths.ProgramDir, c.Dir);
    EXPECT_EQ(paths.ProgramName, c.ProgramName);
    EXPECT_EQ(paths.LogDir, std::string(c.Dir) + "Logs/");
    EXPECT_FALSE(paths.LogDirNamed);
    EXPECT_EQ(paths.SettingsFile, c.Settings);
    EXPECT_EQ(paths.SettingsDir, c.Dir);
    EXPECT_EQ(paths.HelpFile, std::string(c.Dir) + "snipcase-help.html");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortablePathsTest,
    ::testing::Values(TPortableCase{"NoExtension", "/opt/snip/snipcase", "/opt/snip/", "snipcase",
                                    "/opt/snip/snipcase.ini"},
                      TPortableCase{"WithExtension", "/opt/snip/snipcase.bin", "/opt/snip/",
                                    "snipcase.bin", "/opt/snip/snipcase.ini"},
                      TPortableCase{"WindowsName", "/opt/x.y/Snipcase.exe", "/opt/x.y/",
                                    "Snipcase.exe", "/opt/x.y/Snipcase.ini"},
                      TPortableCase{"DotInDirectoryOnly", "/home/a.b/snipcase", "/home/a.b/",
                                    "snipcase", "/home/a.b/snipcase.ini"},
                      TPortableCase{"TwoDots", "/x/snip.case.run", "/x/", "snip.case.run",
                                    "/x/snip.case.ini"},
                      TPortableCase{"RootDirectory", "/snipcase", "/", "snipcase", "/snipcase.ini"},
                      TPortableCase{"JapaneseDirectory", "/home/u/メモ/snipcase", "/home/u/メモ/",
                                    "snipcase", "/home/u/メモ/snipcase.ini"}),
    [](const ::testing::TestParamInfo<TPortableCase>& info) { return info.param.Name; });

// Where the files go by layout and by the XDG variables, for an install prefix of /usr.
struct TLayoutCase {
    const char* Name;
    const char* Program;
    bool LogsBeside;
    std::optional<std::string> DataHome;
    std::optional<std::string> ConfigHome;
    const char* Override;
    TLayout Layout;
    const char* LogDir;
    const char* Settings;
    const char* Help;
    const char* Autostart;
};

const std::nullopt_t Unset = std::nullopt;

class LayoutTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(LayoutTest, ChoosesTheFolders) {
    const TLayoutCase& c = GetParam();
    TPathContext context;
    context.Install = {"/usr/bin", "/usr/share/snipcase"};
    context.Home = "/home/u";
    context.XdgDataHome = c.DataHome;
    context.XdgConfigHome = c.ConfigHome;
    context.LogsBesideProgram = c.LogsBeside;
    context.DataDirOverride = c.Override;
    const TProgramPaths paths = DeriveProgramPaths(c.Program, context);
    EXPECT_EQ(paths.Layout, c.Layout);
    EXPECT_EQ(paths.LogDir, c.LogDir);
    EXPECT_EQ(paths.LogDirNamed, *c.Override != '\0');
    EXPECT_EQ(paths.SettingsFile, c.Settings);
    EXPECT_EQ(paths.SettingsDir + "x", std::filesystem::path(c.Settings).parent_path() / "x");
    EXPECT_EQ(paths.HelpFile, c.Help);
    EXPECT_EQ(paths.AutostartFile, c.Autostart);
}

constexpr TLayout Installed = TLayout::Installed;
constexpr TLayout Portable = TLayout::Portable;

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutTest,
    ::testing::Values(
        TLayoutCase{"InstalledDefaults", "/usr/bin/snipcase", false, Unset, Unset, "", Installed,
                    "/home/u/.local/share/snipcase/Logs/", "/home/u/.config/snipcase/snipcase.ini",
                    "/usr/share/snipcase/snipcase-help.html",
                    "/home/u/.config/autostart/snipcase.desktop"},
        TLayoutCase{"InstalledXdgSet", "/usr/bin/snipcase-cli", false, "/data", "/conf/", "",
                    Installed, "/data/snipcase/Logs/", "/conf/snipcase/snipcase.ini",
                    "/usr/share/snipcase/snipcase-help.html", "/conf/autostart/snipcase.desktop"},
        TLayoutCase{"EmptyVariablesMeanDefaults", "/usr/bin/snipcase", false, "", "", "", Installed,
                    "/home/u/.local/share/snipcase/Logs/", "/home/u/.config/snipcase/snipcase.ini",
                    "/usr/share/snipcase/snipcase-help.html",
                    "/home/u/.config/autostart/snipcase.desktop"},
        TLayoutCase{"RelativeVariablesMeanDefaults", "/usr/bin/snipcase", false, "data", "./conf",
                    "", Installed, "/home/u/.local/share/snipcase/Logs/",
                    "/home/u/.config/snipcase/snipcase.ini",
                    "/usr/share/snipcase/snipcase-help.html",
                    "/home/u/.config/autostart/snipcase.desktop"},
        // Logs/ beside the installed program (an old folder brought along) keeps it portable.
        TLayoutCase{"LogsBesideTheInstalledProgram", "/usr/bin/snipcase", true, "/data", "/conf",
                    "", Portable, "/usr/bin/Logs/", "/usr/bin/snipcase.ini",
                    "/usr/bin/snipcase-help.html", "/conf/autostart/snipcase.desktop"},
        // Only the binary folder itself counts, not a folder below or beside it.
        TLayoutCase{"BuildTree", "/src/build/test/bin/snipcase", false, "/data", "/conf", "",
                    Portable, "/src/build/test/bin/Logs/", "/src/build/test/bin/snipcase.ini",
                    "/src/build/test/bin/snipcase-help.html", "/conf/autostart/snipcase.desktop"},
        TLayoutCase{"BelowTheBinaryFolder", "/usr/bin/x/snipcase", false, Unset, Unset, "",
                    Portable, "/usr/bin/x/Logs/", "/usr/bin/x/snipcase.ini",
                    "/usr/bin/x/snipcase-help.html", "/home/u/.config/autostart/snipcase.desktop"},
        TLayoutCase{"SimilarFolderName", "/usr/binx/snipcase", false, Unset, Unset, "", Portable,
                    "/usr/binx/Logs/", "/usr/binx/snipcase.ini", "/usr/binx/snipcase-help.html",
                    "/home/u/.config/autostart/snipcase.desktop"},
        // A named data folder moves the category files only.
        TLayoutCase{"OverrideInstalled", "/usr/bin/snipcase", false, "/data", "/conf",
                    "/memos/work", Installed, "/memos/work/", "/conf/snipcase/snipcase.ini",
                    "/usr/share/snipcase/snipcase-help.html", "/conf/autostart/snipcase.desktop"},
        TLayoutCase{"OverridePortable", "/opt/s/snipcase", false, Unset, Unset, "/memos/", Portable,
                    "/memos/", "/opt/s/snipcase.ini", "/opt/s/snipcase-help.html",
                    "/home/u/.config/autostart/snipcase.desktop"}),
    [](const ::testing::TestParamInfo<TLayoutCase>& info) { return info.param.Name; });

TEST(ProgramPaths, NoInstalledPlaceIsAlwaysPortable) {
    TPathContext context;
    context.Install = {"", ""};
    context.Home = "/home/u";
    const TProgramPaths paths = DeriveProgramPaths("/usr/bin/snipcase", context);
    EXPECT_EQ(paths.Layout, TLayout::Portable);
    EXPECT_EQ(paths.LogDir, "/usr/bin/Logs/");
}

TEST(ProgramPaths, InstallFolderGivenWithATrailingSlash) {
    TPathContext context;
    context.Install = {"/usr/local/bin/", "/usr/local/share/snipcase/"};
    context.Home = "/root";
    const TProgramPaths paths = DeriveProgramPaths("/usr/local/bin/snipcase", context);
    EXPECT_EQ(paths.Layout, TLayout::Installed);
    EXPECT_EQ(paths.LogDir, "/root/.local/share/snipcase/Logs/");
    EXPECT_EQ(paths.HelpFile, "/usr/local/share/snipcase/snipcase-help.html");
}

// The context of a real process: the environment as it is, Logs/ looked for on disk.
TEST(ProgramPaths, CurrentContextReadsTheEnvironmentAndTheDisk) {
    const snipcase::testing::TempDir temp;
    const std::string root = temp.Path().string();
    const std::string program = root + "/snipcase";
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> saved =
        oldData ? std::optional<std::string>(oldData) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    TPathContext context = CurrentPathContext(program, "");
    EXPECT_EQ(context.XdgDataHome, "/somewhere/data");
    EXPECT_FALSE(context.LogsBesideProgram);
    EXPECT_EQ(context.Install.BinDir.empty(), CompiledInstallLocation().BinDir.empty());
    std::filesystem::create_directory(root + "/Logs");
    context = CurrentPathContext(program, "relative/dir");
    EXPECT_TRUE(context.LogsBesideProgram);
    EXPECT_EQ(context.DataDirOverride, (std::filesystem::current_path() / "relative/dir").string());
    if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// A data folder named on the command line must be there: the resident program refuses to
// start on anything else, naming it.
TEST(ProgramPaths, NamedDataFolderMustBeAFolder) {
    const snipcase::testing::TempDir temp;
    const std::string root = temp.Path().string();
    std::filesystem::create_directory(root + "/memos");
    snipcase::testing::WriteFile(root + "/file", "");
    const auto named = [&](const std::string& dir) {
        TPathContext context;
        context.DataDirOverride = dir;
        return DeriveProgramPaths(root + "/bin/snipcase", context);
    };
    const struct {
        const char* what;
        TProgramPaths paths;
        std::string problem;
    } cases[] = {
        {"not named", DeriveProgramPaths(root + "/bin/snipcase"), ""},
        {"a folder", named(root + "/memos"), ""},
        {"nothing there", named(root + "/memoz"),
         "データフォルダ「" + root + "/memoz/」が見つかりません"},
        {"below nothing", named(root + "/memoz/deeper"),
         "データフォルダ「" + root + "/memoz/deeper/」が見つかりません"},
        {"a file", named(root + "/file"),
         "データフォルダ「" + root + "/file/」を開けません\n" + SystemReason(ENOTDIR)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamedDataFolderProblem(c.paths), c.problem) << c.what;
}

} // namespace
} // namespace snipcase
