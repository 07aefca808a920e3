// The GNOME custom shortcut that runs "snipcase --register": the text forms gsettings speaks,
// and adding and removing our entry with the real gsettings over a private keyfile backend.

#include "core/shell/GnomeShortcut.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace snipcase {
namespace {

using Strings = std::vector<std::string>;

TEST(GnomeShortcutText, StringArraysReadAsGsettingsPrintsThem) {
    const std::pair<std::string, std::optional<Strings>> cases[] = {
        {"@as []", Strings{}},
        {"[]", Strings{}},
        {"['/a/']", Strings{"/a/"}},
        {"['/a/', \"/b'c/\", '/d\\\\e/']", Strings{"/a/", "/b'c/", "/d\\e/"}},
        {"  [ '/a/' ,'/b/' ]  ", Strings{"/a/", "/b/"}},
        {"", std::nullopt},
        {"['/a/'", std::nullopt},
        {"['/a/' '/b/']", std::nullopt},
        {"['/a/'] x", std::nullopt},
        {"[/a/]", std::nullopt},
        {"@as", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(ParseGvariantStrings(text), want) << text;
        if (want) {
            EXPECT_EQ(ParseGvariantStrings(FormatGvariantStrings(*want)), want) << text;
        }
    }
    EXPECT_EQ(FormatGvariantStrings({"/a/", "b'c\\"}), "['/a/', 'b\\'c\\\\']");
}

TEST(GnomeShortcutText, AcceleratorsAndCommandLines) {
    EXPECT_EQ(GnomeAccelerator('M' | HotKeyCtrlBit | HotKeyAltBit), "<Control><Alt>m");
    EXPECT_EQ(GnomeAccelerator('7' | HotKeyShiftBit), "<Shift>7");
    EXPECT_EQ(GnomeAccelerator('Q'), "q");
    EXPECT_EQ(GnomeAccelerator(0x70 | HotKeyCtrlBit), "") << "no key the settings can name";
    EXPECT_EQ(GnomeAccelerator(0), "");
    EXPECT_EQ(ShellCommandLine({"/opt/my apps/snipcase", "--register"}),
              "'/opt/my apps/snipcase' '--register'");
    EXPECT_EQ(ShellCommandLine({"/it's/$HOME/`x`"}), "'/it'\\''s/$HOME/`x`'");
    EXPECT_NE(GnomeShortcutPath("/a/snipcase", ""), GnomeShortcutPath("/a/snipcase", "/d"));
    EXPECT_EQ(GnomeShortcutPath("/a/snipcase", "").rfind(CustomKeybindingsFolder, 0), 0u);
}

// gsettings over a keyfile in a folder of the test's own, with the media-keys schema of
// gnome-settings-daemon installed.
class GnomeShortcutGsettings : public ::testing::Test {
protected:
    void SetUp() override {
        const TProgramRun probe = RunGsettings({"list-keys", MediaKeysSchema});
        if (!probe.Succeeded()) {
            if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true")
                FAIL() << "gsettings with the media-keys schema is missing";
            GTEST_SKIP() << "gsettings or gnome-settings-daemon-common is not installed";
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("snipcase-gsettings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        SaveAndSet("GSETTINGS_BACKEND", "keyfile");
        SaveAndSet("XDG_CONFIG_HOME", folder_.string());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    static std::string Get(const std::string& schema, const std::string& key) {
        std::string text = RunGsettings({"get", schema, key}).Output;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    static Strings List() {
        return ParseGvariantStrings(Get(MediaKeysSchema, CustomKeybindingsKey)).value();
    }
    static std::string Entry(const std::string& path, const std::string& key) {
        return Get(std::string(CustomKeybindingSchema) + ":" + path, key);
    }

private:
    void SaveAndSet(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }

    std::filesystem::path folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(GnomeShortcutGsettings, OnAddsOurEntryBesideTheUsersAndOffRemovesOnlyOurs) {
    const std::string users = std::string(CustomKeybindingsFolder) + "custom0/";
    const std::string quoted = "/own/it's/";
    const TProgramRun seeded = RunGsettings(
        {"set", MediaKeysSchema, CustomKeybindingsKey, FormatGvariantStrings({users, quoted})});
    ASSERT_TRUE(seeded.Succeeded()) << seeded.Errors;
    const HotKeyCombination key = 'M' | HotKeyCtrlBit | HotKeyAltBit;
    const std::string program = "/opt/my apps/snipcase";
    const Outcome on = EnableGnomeShortcut(program, "", key, RunGsettings);
    ASSERT_TRUE(on.Ok) << on.Message;
    const std::string ours = GnomeShortcutPath(program, "");
    EXPECT_EQ(List(), (Strings{users, quoted, ours}));
    EXPECT_EQ(Entry(ours, "binding"), "'<Control><Alt>m'");
    EXPECT_EQ(Entry(ours, "command"), "\"'/opt/my apps/snipcase' '--register'\"");

    // Again, and a second copy on another data folder: one entry each.
    ASSERT_TRUE(EnableGnomeShortcut(program, "", 'N' | HotKeyCtrlBit, RunGsettings).Ok);
    ASSERT_TRUE(EnableGnomeShortcut(program, "/data", key, RunGsettings).Ok);
    const std::string other = GnomeShortcutPath(program, "/data");
    EXPECT_EQ(List(), (Strings{users, quoted, ours, other}));
    EXPECT_EQ(Entry(ours, "binding"), "'<Control>n'");
    EXPECT_EQ(Entry(other, "command"),
              "\"'/opt/my apps/snipcase' '--register' '--data-dir' '/data'\"");

    const Outcome off = DisableGnomeShortcut(program, "", RunGsettings);
    ASSERT_TRUE(off.Ok) << off.Message;
    EXPECT_EQ(List(), (Strings{users, quoted, other}));
    EXPECT_EQ(Entry(ours, "binding"), "''");
    const Outcome again = DisableGnomeShortcut(program, "", RunGsettings);
    EXPECT_TRUE(again.Ok);
    EXPECT_EQ(again.Message, "no GNOME shortcut of this copy was there");
}

TEST(GnomeShortcutFailures, EachSaysWhyAndWritesNothing) {
    std::vector<Strings> calls;
    const auto answering = [&calls](TProgramRun answer) {
        return [&calls, answer](const Strings& args) {
            calls.push_back(args);
            return answer;
        };
    };
    TProgramRun missing; // could not be started
    Outcome result = EnableGnomeShortcut("/s", "", 'M' | HotKeyCtrlBit, answering(missing));
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Message.find("cannot run gsettings"), std::string::npos);

    TProgramRun noSchema{true, 1, "", "No such schema “org.gnome.settings-daemon.plugins”\n"};
    result = DisableGnomeShortcut("/s", "", answering(noSchema));
    EXPECT_EQ(result.Message,
              "cannot read GNOME's custom shortcuts: No such schema “org.gnome.settings-daemon."
              "plugins”");

    calls.clear();
    result = EnableGnomeShortcut("/s", "", 'M' | HotKeyCtrlBit, answering({true, 0, "42\n", ""}));
    EXPECT_EQ(result.Message, "GNOME's custom shortcut list is not a list of paths: 42");
    EXPECT_EQ(calls.size(), 1u) << "only the read";

    calls.clear();
    result = EnableGnomeShortcut("/s", "", 0x70, answering({true, 0, "@as []\n", ""}));
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace snipcase
