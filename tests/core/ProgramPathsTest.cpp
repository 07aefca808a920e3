#include "core/shell/ProgramPaths.h"

#include <gtest/gtest.h>

namespace snipcase {
namespace {

struct TPathsCase {
    const char* Name;
    const char* Program;
    const char* Dir;
    const char* ProgramName;
    const char* Settings;
    const char* Help;
};

class ProgramPathsTest : public testing::TestWithParam<TPathsCase> {};

TEST_P(ProgramPathsTest, DerivesEveryPath) {
    const TPathsCase& c = GetParam();
    const TProgramPaths paths = DeriveProgramPaths(c.Program);
    EXPECT_EQ(paths.ProgramFile, c.Program);
    EXPECT_EQ(paths.ProgramDir, c.Dir);
    EXPECT_EQ(paths.ProgramName, c.ProgramName);
    EXPECT_EQ(paths.LogDir, std::string(c.Dir) + "Logs/");
    EXPECT_EQ(paths.SettingsFile, c.Settings);
    EXPECT_EQ(paths.HelpFile, c.Help);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramPathsTest,
    testing::Values(
        TPathsCase{"NoExtension", "/opt/snip/snipcase", "/opt/snip/", "snipcase",
                   "/opt/snip/snipcase.ini", "/opt/snip/snipcase.hlp"},
        TPathsCase{"WithExtension", "/opt/snip/snipcase.bin", "/opt/snip/", "snipcase.bin",
                   "/opt/snip/snipcase.ini", "/opt/snip/snipcase.hlp"},
        TPathsCase{"DotInDirectoryOnly", "/home/a.b/snipcase", "/home/a.b/", "snipcase",
                   "/home/a.b/snipcase.ini", "/home/a.b/snipcase.hlp"},
        TPathsCase{"TwoDots", "/x/snip.case.run", "/x/", "snip.case.run", "/x/snip.case.ini",
                   "/x/snip.case.hlp"},
        TPathsCase{"RootDirectory", "/snipcase", "/", "snipcase", "/snipcase.ini", "/snipcase.hlp"},
        TPathsCase{"JapaneseDirectory", "/home/u/メモ/snipcase", "/home/u/メモ/", "snipcase",
                   "/home/u/メモ/snipcase.ini", "/home/u/メモ/snipcase.hlp"}),
    [](const testing::TestParamInfo<TPathsCase>& info) { return info.param.Name; });

} // namespace
} // namespace snipcase
