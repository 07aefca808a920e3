// The desktop services seam: a service replaced while the program runs keeps what the program
// set on it, and the program's connections keep working through the stable objects.

#include "platform/DesktopBackend.h"
#include "platform/DesktopServices.h"
#include "platform/fake/FakeClipboardSource.h"
#include "platform/fake/FakeHotKeySource.h"
#include "platform/fake/FakeTrayIcon.h"
#include "platform/portal/PortalHotKeys.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace snipcase {
namespace {

constexpr std::uint16_t CtrlAltC = 'C' | 0x4000 | 0x8000;

TEST(DesktopSeamTest, ANewObjectOffersNoDesktop) {
    TDesktopServices desktop;
    EXPECT_FALSE(desktop.Clipboard().HasText());
    EXPECT_TRUE(desktop.Clipboard().Text().empty());
    EXPECT_FALSE(desktop.HotKeys().AddHotKey(1, CtrlAltC));
    EXPECT_FALSE(desktop.HotKeys().IsRegistered(1));
    EXPECT_FALSE(desktop.Tray().Show());
    EXPECT_FALSE(desktop.Tray().HostPresent());
}

TEST(DesktopSeamTest, HotKeysMoveToTheReplacementAndPressesArriveWithTheirTime) {
    TDesktopServices desktop;
    auto& first = desktop.Install(std::make_unique<TFakeHotKeySource>());
    first.Refuse = true; // another program holds Ctrl+Alt+C here
    std::vector<std::pair<int, std::uint32_t>> presses;
    QObject::connect(&desktop.HotKeys(), &IHotKeySource::OnHotKey,
                     [&presses](int id, TActivation activation) {
                         presses.emplace_back(id, activation.X11Time);
                     });
    EXPECT_FALSE(desktop.HotKeys().AddHotKey(1, CtrlAltC));
    first.Refuse = false;
    EXPECT_TRUE(desktop.HotKeys().AddHotKey(2, 'D' | 0x4000));
    EXPECT_TRUE(desktop.HotKeys().AddHotKey(3, 'E' | 0x4000));
    EXPECT_TRUE(desktop.HotKeys().RemoveHotKey(3));
    first.Press(2, 100);

    auto& second = desktop.Install(std::make_unique<TFakeHotKeySource>());
    // The refused key is asked for again, the released one is not.
    const std::map<int, std::uint16_t> want{{1, CtrlAltC}, {2, 'D' | 0x4000}};
    EXPECT_EQ(second.Registered, want);
    EXPECT_TRUE(desktop.HotKeys().IsRegistered(1));
    second.Press(1, 200);
    EXPECT_TRUE(desktop.HotKeys().ReplaceHotKey(1, 'F' | 0x4000));
    EXPECT_EQ(second.Registered.at(1), 'F' | 0x4000);
    EXPECT_FALSE(desktop.HotKeys().AddHotKey(1, 'G' | 0x4000)) << "id 1 is taken";
    EXPECT_EQ(second.Registered.at(1), 'F' | 0x4000);

    const std::vector<std::pair<int, std::uint32_t>> wantPresses{{2, 100}, {1, 200}};
    EXPECT_EQ(presses, wantPresses);
}

TEST(DesktopSeamTest, TheTrayKeepsItsPictureAndShowsAgainOnTheReplacement) {
    TDesktopServices desktop;
    auto& first = desktop.Install(std::make_unique<TFakeTrayIcon>());
    first.HasTray = false;
    QSignalSpy left(&desktop.Tray(), &ITrayIcon::LeftClicked);
    QSignalSpy host(&desktop.Tray(), &ITrayIcon::HostAppeared);
    desktop.Tray().SetPicture(4);
    EXPECT_FALSE(desktop.Tray().Show());

    auto& second = desktop.Install(std::make_unique<TFakeTrayIcon>());
    EXPECT_EQ(second.Picture(), 4);
    EXPECT_TRUE(second.IsShown()) << "the program asked for the icon before";
    EXPECT_EQ(host.count(), 1) << "the new icon found a host";
    emit second.LeftClicked();
    EXPECT_EQ(left.count(), 1);

    desktop.Tray().Hide();
    auto& third = desktop.Install(std::make_unique<TFakeTrayIcon>());
    EXPECT_FALSE(third.IsShown()) << "taken down before the replacement";
    EXPECT_EQ(host.count(), 1);
}

TEST(DesktopSeamTest, AReplacedClipboardIsReadFromAndAnnouncedAsAChange) {
    TDesktopServices desktop;
    QSignalSpy changed(&desktop.Clipboard(), &IClipboardSource::Changed);
    auto& fake = desktop.Install(std::make_unique<TFakeClipboardSource>());
    EXPECT_EQ(changed.count(), 1);
    fake.Copy("memo", "Editor");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(desktop.Clipboard().Text(), "memo");
    EXPECT_EQ(desktop.Clipboard().ForegroundTitle(), "Editor");
    desktop.Clipboard().SetText("back");
    EXPECT_EQ(fake.ClipboardText, "back");
}

TEST(DesktopBackendTest, AWaylandSessionIsToldByEitherVariable) {
    using Value = std::optional<std::string>;
    const std::tuple<Value, Value, bool> cases[] = {
        {std::nullopt, std::nullopt, false},
        {"wayland-0", std::nullopt, true},
        {"", std::nullopt, false},
        {std::nullopt, "wayland", true},
        {std::nullopt, "x11", false},
        {"", "tty", false},
        {"/run/user/1000/wayland-1", "x11", true},
    };
    for (const auto& [display, type, want] : cases)
        EXPECT_EQ(WaylandSession(display, type), want)
            << display.value_or("(unset)") << " " << type.value_or("(unset)");
}

TEST(PortalHotKeysTest, TheSettingsCombinationBecomesThePreferredTrigger) {
    EXPECT_EQ(PortalTrigger('C' | 0x4000 | 0x8000), QStringLiteral("CTRL+ALT+c"));
    EXPECT_EQ(PortalTrigger('7' | 0x2000), QStringLiteral("SHIFT+7"));
    EXPECT_EQ(PortalTrigger('Q' | 0x4000 | 0x2000 | 0x8000), QStringLiteral("CTRL+SHIFT+ALT+q"));
    EXPECT_EQ(PortalTrigger(0x70 | 0x4000), QString()) << "F1 is no key the settings name";
}

} // namespace
} // namespace snipcase
