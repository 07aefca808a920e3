#include "core/report/BrowserAddress.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace snipcase {
namespace {

TEST(BrowserAddressTest, WebAddressesOpenAndOtherSchemesAreRefused) {
    struct Case {
        const char* address;
        bool ok;
        const char* target;
    };
    const Case cases[] = {
        {"http://a.example/x", true, "http://a.example/x"},
        {"HTTPS://a.example/", true, "HTTPS://a.example/"},
        {"ftp://files.example/f.txt", true, "ftp://files.example/f.txt"},
        {"  https://trimmed.example/  ", true, "https://trimmed.example/"},
        {"www.example.com/page", true, "http://www.example.com/page"},
        {"localhost:8080/app", true, "http://localhost:8080/app"},
        {"example.com:80", true, "http://example.com:80"},
        {"//host/path", true, "http://host/path"},
        {"javascript:alert(1)", false, ""},
        {"mailto:a@example.com", false, ""},
        {"myapp://do-something", false, ""},
        {"C:\\Windows\\notepad.exe", false, ""},
        {"C:/Windows/notepad.exe", false, ""},
        {"\\\\server\\share", false, ""},
        {"/etc/passwd", false, ""},
        {"file://otherhost/etc/hosts", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const BrowserTarget target = BrowserTargetFor(c.address);
        EXPECT_EQ(target.Ok, c.ok) << c.address;
        EXPECT_FALSE(target.LocalFile) << c.address;
        if (c.ok) {
            EXPECT_EQ(target.Target, c.target) << c.address;
        }
    }
}

TEST(BrowserAddressTest, FileAddressOpensOnlyAPlainExistingFile) {
    const testing::TempDir temp;
    const std::filesystem::path& dir = temp.Path();
    const auto make = [&](const std::string& name, mode_t mode) {
        std::ofstream(dir / name) << "x";
        ::chmod((dir / name).c_str(), mode);
        return (dir / name).string();
    };
    const std::string plain = make("note a.txt", 0644);
    const std::string script = make("run.sh", 0755);
    const std::string entry = make("app.Desktop", 0644);
    std::filesystem::create_directory(dir / "sub");

    const BrowserTarget ok = BrowserTargetFor("file://" + dir.string() + "/note%20a.txt");
    EXPECT_TRUE(ok.Ok);
    EXPECT_TRUE(ok.LocalFile);
    EXPECT_EQ(ok.Target, plain);
    EXPECT_TRUE(
        BrowserTargetFor("file://localhost" + plain.substr(0, plain.size() - 6) + "%20a.txt").Ok);
    for (const std::string& refused :
         {"file://" + script, "file://" + entry, "file://" + (dir / "sub").string(),
          "file://" + (dir / "missing.txt").string()})
        EXPECT_FALSE(BrowserTargetFor(refused).Ok) << refused;
}

} // namespace
} // namespace snipcase
