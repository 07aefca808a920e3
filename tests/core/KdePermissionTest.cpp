// The desktop entry that grants a portable copy KDE's window management: its name, its text,
// when it is written, and that a file of someone else's is never replaced nor removed.
#include "core/shell/KdePermission.h"
#include "core/shell/ProgramPaths.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace snipcase {
namespace {

namespace fs = std::filesystem;
using snipcase::testing::ReadFile;
using snipcase::testing::WriteFile;

// The value of key in the [Desktop Entry] group, as the file holds it; "-" when missing.
std::string EntryValue(const std::string& entry, const std::string& key) {
    const std::string line = "\n" + key + "=";
    const std::size_t at = entry.find(line);
    if (at == std::string::npos)
        return "-";
    const std::size_t from = at + line.size();
    return entry.substr(from, entry.find('\n', from) - from);
}

TEST(KdePermissionEntry, NamesTheProgramQuotedAndGrantsWindowManagementHidden) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/snipcase/snipcase", R"("/opt/snipcase/snipcase")"},
        {"/home/u/my apps/snipcase", R"("/home/u/my apps/snipcase")"},
        // '$', '`', '"' and '\' take a backslash inside the quotes, which the file's string
        // escapes then double; '%' would start a field code.
        {"/home/u/$HOME/s", R"("/home/u/\\$HOME/s")"},
        {"/tmp/a\"b`c/s", R"("/tmp/a\\"b\\`c/s")"},
        {"/tmp/back\\slash/s", R"("/tmp/back\\\\slash/s")"},
        {"/tmp/100%/s", R"("/tmp/100%%/s")"},
        {"/tmp/日本語/s", R"("/tmp/日本語/s")"},
    };
    for (const auto& [program, exec] : cases) {
        const std::string entry = KdePermissionEntry(program);
        EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << program;
        EXPECT_EQ(EntryValue(entry, "Exec"), exec) << program;
        EXPECT_EQ(EntryValue(entry, "X-KDE-Wayland-Interfaces"), "org_kde_plasma_window_management")
            << program;
        EXPECT_EQ(EntryValue(entry, "NoDisplay"), "true") << program;
        EXPECT_EQ(EntryValue(entry, "Type"), "Application") << program;
        EXPECT_TRUE(IsOwnKdePermission(entry)) << program;
        EXPECT_EQ(entry.back(), '\n') << program;
    }
}

TEST(KdePermissionEntry, OneFileNamePerProgramPathNeverThePackages) {
    const char* programs[] = {"/opt/a/snipcase", "/opt/b/snipcase", "/opt/a/snipcase2",
                              "/usr/bin/snipcase", "/opt/a/snipcase/"};
    std::set<std::string> names;
    for (const char* program : programs) {
        const std::string name = KdePermissionFileName(program);
        EXPECT_EQ(name, KdePermissionFileName(std::string(program))) << "stable: " << program;
        EXPECT_EQ(name.size(), std::string("snipcase-0123456789abcdef.desktop").size()) << name;
        EXPECT_EQ(name.rfind("snipcase-", 0), 0u) << name;
        EXPECT_NE(name, "snipcase.desktop");
        names.insert(name);
    }
    EXPECT_EQ(names.size(), std::size(programs));
}

TEST(KdePermissionEntry, OursOnlyWithTheMarkInTheEntryGroup) {
    const std::pair<const char*, bool> cases[] = {
        {"[Desktop Entry]\nType=Application\nX-Snipcase-Written=true\n", true},
        {"[Desktop Entry]\r\nX-Snipcase-Written = true\r\n", true},
        {"# X-Snipcase-Written=true\n[Desktop Entry]\nType=Application\n", false},
        {"[Desktop Entry]\nType=Application\n[Desktop Action x]\nX-Snipcase-Written=true\n", false},
        {"[Desktop Entry]\nX-Snipcase-Written-Not=true\nName=X-Snipcase-Written\n", false},
        {"[Desktop Entry]\nExec=/usr/bin/snipcase\n"
         "X-KDE-Wayland-Interfaces=org_kde_plasma_window_management\n",
         false},
        {"", false},
    };
    for (const auto& [text, ours] : cases)
        EXPECT_EQ(IsOwnKdePermission(text), ours) << text;
}

TEST(KdePermissionEntry, TheDesktopNameMustListKde) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"KDE", true},         {"GNOME:KDE", true},   {"KDE:Plasma", true},
        {std::nullopt, false}, {"", false},           {"GNOME", false},
        {"kde", false},        {"KDEx:GNOME", false}, {"ubuntu:GNOME", false},
    };
    for (const auto& [desktop, kde] : cases)
        EXPECT_EQ(DesktopNamesKde(desktop), kde) << desktop.value_or("(unset)");
}

TEST(KdePermissionEntry, LivesAmongTheUsersApplications) {
    TPathContext context;
    context.Home = "/home/u";
    EXPECT_EQ(DeriveProgramPaths("/opt/s/snipcase", context).KdePermissionFile,
              "/home/u/.local/share/applications/" + KdePermissionFileName("/opt/s/snipcase"));
    context.XdgDataHome = "/data";
    EXPECT_EQ(DeriveProgramPaths("/opt/s/snipcase", context).KdePermissionFile,
              "/data/applications/" + KdePermissionFileName("/opt/s/snipcase"));
}

// What the folder holds before a write, and what the write and a later "off" come to.
struct TFileCase {
    const char* Name;
    std::optional<std::string> Before; // nullopt: no file
    TKdePermissionWrite Write;
    bool AfterIsOurs; // the file after the write is our entry for the program
    bool OffRemoves;  // "off" afterwards removes the file
    bool OffOk;
};

class KdePermissionFileTest : public ::testing::TestWithParam<TFileCase> {
protected:
    snipcase::testing::TempDir temp_;
    fs::path file_ = temp_.Path() / "share" / "applications" / "snipcase-0000.desktop";
};

TEST_P(KdePermissionFileTest, WritesOnlyOverItsOwnAndOffRemovesOnlyItsOwn) {
    const TFileCase& c = GetParam();
    const std::string program = "/opt/my apps/snipcase";
    if (c.Before) {
        fs::create_directories(file_.parent_path());
        WriteFile(file_, *c.Before);
    }
    const TKdePermissionResult written = WriteKdePermission(file_.string(), program);
    EXPECT_EQ(written.Result, c.Write) << written.Message;
    EXPECT_NE(written.Message.find(file_.string()), std::string::npos) << written.Message;
    if (c.AfterIsOurs) {
        EXPECT_EQ(ReadFile(file_), KdePermissionEntry(program));
        struct stat info {};
        ASSERT_EQ(::stat(file_.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u);
    } else {
        EXPECT_EQ(ReadFile(file_), *c.Before) << "someone else's file was changed";
    }
    const Outcome off = RemoveKdePermission(file_.string());
    EXPECT_EQ(off.Ok, c.OffOk) << off.Message;
    EXPECT_EQ(fs::exists(file_), !c.OffRemoves);
    // Off again: nothing of ours is left to remove.
    EXPECT_EQ(RemoveKdePermission(file_.string()).Ok, c.OffOk);
}

const std::string OurOlderEntry = "[Desktop Entry]\nExec=/elsewhere\nX-Snipcase-Written=true\n";
const std::string TheirEntry = "[Desktop Entry]\nType=Application\nExec=/opt/my\\sapps/snipcase\n";

INSTANTIATE_TEST_SUITE_P(
    Table, KdePermissionFileTest,
    ::testing::Values(
        TFileCase{"Absent", std::nullopt, TKdePermissionWrite::Written, true, true, true},
        TFileCase{"OursAlready", KdePermissionEntry("/opt/my apps/snipcase"),
                  TKdePermissionWrite::Unchanged, true, true, true},
        TFileCase{"OursOlder", OurOlderEntry, TKdePermissionWrite::Written, true, true, true},
        TFileCase{"NotOurs", TheirEntry, TKdePermissionWrite::NotOurs, false, false, false},
        TFileCase{"NotOursEmpty", std::string(), TKdePermissionWrite::NotOurs, false, false,
                  false}),
    [](const ::testing::TestParamInfo<TFileCase>& info) { return info.param.Name; });

TEST(KdePermissionFile, AFileWhereTheFolderBelongsFails) {
    snipcase::testing::TempDir temp;
    WriteFile(temp.Path() / "applications", "a file where the folder belongs");
    const std::string file = (temp.Path() / "applications" / "snipcase-1.desktop").string();
    const TKdePermissionResult written = WriteKdePermission(file, "/opt/s/snipcase");
    EXPECT_EQ(written.Result, TKdePermissionWrite::Failed);
    EXPECT_NE(written.Message.find("cannot"), std::string::npos) << written.Message;
    EXPECT_FALSE(RemoveKdePermission(file).Ok);
}

} // namespace
} // namespace snipcase
