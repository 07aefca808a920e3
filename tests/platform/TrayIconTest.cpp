// How the tray icon turns the toolkit's activation reasons into its mouse events.

#include "platform/TrayIcon.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace snipcase {
namespace {

TEST(TrayIconTest, ToolkitReasonsBecomeTheThreeMouseEvents) {
    TTrayIcon tray(false);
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
