// One opening of the memo list window: the category set before the window is built, the tray
// busy while it exists and free again on every way out, and never two windows at once.

#include "FakeReportHost.h"

#include "ui/report/TReportLauncher.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace snipcase::test {
namespace {

struct Built {
    int count = 0;
    std::string category;           // ReportCategory when the window was built
    std::filesystem::path file;     // ReportFilePath then
    bool trayEnabledAtBuild = true; // TrayEnabled then
    QPointer<QWidget> window;
};

TReportWindowFactory Recording(Built& built, std::function<void(QWidget&)> prepare = {}) {
    return [&built, prepare](IReportHost& host) {
        auto window = std::make_unique<QWidget>();
        ++built.count;
        built.category = host.ReportCategory();
        built.file = host.ReportFilePath();
        built.trayEnabledAtBuild = static_cast<FakeReportHost&>(host).TrayEnabled;
        built.window = window.get();
        if (prepare)
            prepare(*window);
        return window;
    };
}

TEST(ReportLauncherTest, OpeningShowsTheWindowForTheCategoryAndWaitsUntilItCloses) {
    FakeReportHost host;
    host.MakeCategories({"alpha", "beta"});
    TReportLauncher launcher(host);
    Built built;
    launcher.Factory = Recording(built);

    QObject scope; // the timers die with the test
    bool visibleInside = false;
    bool openAfterHideEvent = false;
    std::vector<bool> trayInside;
    QTimer::singleShot(0, &scope, [&] {
        visibleInside = built.window && built.window->isVisible();
        trayInside = host.TrayCalls;
        EXPECT_EQ(launcher.Window(), built.window.data());
        // An iconified window sends a hide event too, yet it is still open.
        QHideEvent hide;
        QCoreApplication::sendEvent(launcher.Window(), &hide);
        QTimer::singleShot(0, &scope, [&] {
            openAfterHideEvent = launcher.WindowExists();
            launcher.CloseWindow();
        });
    });
    launcher.Open(host.Categories()[1]);

    EXPECT_EQ(built.count, 1);
    EXPECT_EQ(built.category, "beta");
    EXPECT_EQ(built.file, host.LogDir() / "beta.Log");
    EXPECT_FALSE(built.trayEnabledAtBuild);
    EXPECT_TRUE(visibleInside);
    EXPECT_TRUE(openAfterHideEvent);
    EXPECT_EQ(trayInside, std::vector<bool>{false});
    EXPECT_TRUE(built.window.isNull()) << "the window is destroyed when it closes";
    EXPECT_FALSE(launcher.WindowExists());
    EXPECT_EQ(host.TrayCalls, (std::vector<bool>{false, true}));
}

// However the window goes, the opening returns, the window is gone (once) and the tray is free.
TEST(ReportLauncherTest, EveryWayTheWindowEndsEndsTheOpening) {
    struct Case {
        const char* what;
        std::function<void(QWidget&)> prepare;
        std::function<void(QWidget&)> end;
    };
    const Case cases[] = {
        {"closed", {}, [](QWidget& w) { w.close(); }},
        {"closed, deleting itself", [](QWidget& w) { w.setAttribute(Qt::WA_DeleteOnClose); },
         [](QWidget& w) { w.close(); }},
        {"deleted later by itself", {}, [](QWidget& w) { w.deleteLater(); }},
        {"hidden", {}, [](QWidget& w) { w.hide(); }},
    };
    for (const Case& c : cases) {
        FakeReportHost host;
        host.MakeCategories({"memo"});
        TReportLauncher launcher(host);
        Built built;
        launcher.Factory = Recording(built, c.prepare);
        QTimer::singleShot(0, [&] {
            if (built.window)
                c.end(*built.window);
        });
        launcher.Open(host.Categories()[0]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(built.window.isNull()) << c.what;
        EXPECT_FALSE(launcher.WindowExists()) << c.what;
        EXPECT_EQ(host.TrayCalls, (std::vector<bool>{false, true})) << c.what;
    }
}

TEST(ReportLauncherTest, NoSecondOpeningWhileAWindowExists) {
    FakeReportHost host;
    host.MakeCategories({"alpha", "beta"});
    TReportLauncher launcher(host);
    Built built;
    launcher.Factory = Recording(built);
    QTimer::singleShot(0, [&] {
        launcher.Open(host.Categories()[1]);
        EXPECT_EQ(host.ReportCategory(), "alpha") << "the shown category stays";
        EXPECT_EQ(host.TrayCalls, std::vector<bool>{false});
        launcher.CloseWindow();
    });
    launcher.Open(host.Categories()[0]);
    EXPECT_EQ(built.count, 1);
    EXPECT_EQ(host.TrayCalls, (std::vector<bool>{false, true}));
}

TEST(ReportLauncherTest, AFailingOrMissingWindowLeavesTheTrayFree) {
    FakeReportHost host;
    host.MakeCategories({"memo"});
    TReportLauncher launcher(host);
    launcher.Factory = [](IReportHost&) -> std::unique_ptr<QWidget> {
        throw std::runtime_error("no window");
    };
    EXPECT_THROW(launcher.Open(host.Categories()[0]), std::runtime_error);
    EXPECT_EQ(host.TrayCalls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(launcher.WindowExists());

    // The failure leaves nothing behind that would refuse the next opening.
    host.TrayCalls.clear();
    Built built;
    launcher.Factory = Recording(built);
    QTimer::singleShot(0, [&] { launcher.CloseWindow(); });
    launcher.Open(host.Categories()[0]);
    EXPECT_EQ(built.count, 1);
    EXPECT_EQ(host.TrayCalls, (std::vector<bool>{false, true}));

    for (TReportWindowFactory nothing :
         {TReportWindowFactory{},
          TReportWindowFactory{[](IReportHost&) { return std::unique_ptr<QWidget>(); }}}) {
        host.TrayCalls.clear();
        launcher.Factory = nothing;
        launcher.Open(host.Categories()[0]); // returns at once: nothing to wait for
        EXPECT_FALSE(launcher.WindowExists());
        EXPECT_EQ(host.TrayCalls, (std::vector<bool>{false, true}));
    }
}

} // namespace
} // namespace snipcase::test
