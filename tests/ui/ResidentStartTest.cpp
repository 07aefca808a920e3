// The resident program itself, started on a data folder named on the command line that is not
// there: it refuses to run, says why on standard error and ends with status 2. Without a user
// to see it (no display, or Qt drawing offscreen) no box is shown that would wait forever.

#include "support/TestFiles.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace snipcase::test {
namespace {

struct TStart {
    int Status = -1;
    std::string Err;
};

TStart StartResident(const std::filesystem::path& dataDir, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(SNIPCASE_RESIDENT),
                  {QStringLiteral("--data-dir"), QString::fromStdString(dataDir.string())});
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

TEST(ResidentStart, AMissingNamedDataFolderIsRefusedWithStatus2) {
    const snipcase::testing::TempDir temp;
    const std::filesystem::path missing = temp / "no such folder";
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    offscreen.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(temp.Path()));
    QProcessEnvironment noDisplay = offscreen;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        noDisplay.remove(QString::fromLatin1(name));
    const std::string said =
        "snipcase: データフォルダ「" + missing.string() + "/」が見つかりません\n";
    for (const auto& [what, env] : {std::pair{"offscreen", offscreen}, {"no display", noDisplay}}) {
        const TStart start = StartResident(missing, env);
        EXPECT_EQ(start.Status, 2) << what;
        EXPECT_EQ(start.Err, said) << what;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a named folder is never made";
}

} // namespace
} // namespace snipcase::test
