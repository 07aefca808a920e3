// The tray icon's wiring on a platform without trays (Qt's offscreen platform).

#include "platform/TrayIcon.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace snipcase {
namespace {

TEST(TrayIconTest, WithoutX11ThereIsNoIconAndNoHost) {
    TTrayIcon tray;
    tray.SetPicture(3);
    EXPECT_FALSE(tray.Show());
    EXPECT_FALSE(tray.IsShown());
    EXPECT_FALSE(tray.HostPresent());
    EXPECT_EQ(tray.Picture(), 3);
}

TEST(TrayIconTest, ToolkitReasonsBecomeTheThreeMouseEvents) {
    TTrayIcon tray;
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    QSignalSpy left(&tray, &TTrayIcon::LeftClicked);
    QSignalSpy dbl(&tray, &TTrayIcon::DoubleClicked);
    QSignalSpy right(&tray, &TTrayIcon::RightClicked);
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(right.count(), 1);
}

} // namespace
} // namespace snipcase
