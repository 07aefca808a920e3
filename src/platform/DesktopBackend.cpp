#include "platform/DesktopBackend.h"

#include "core/shell/KdePermission.h"
#include "platform/DesktopServices.h"
#include "platform/WindowService.h"
#include "platform/portal/PortalHotKeys.h"
#include "platform/wayland/WaylandServices.h"
#include "platform/x11/HookHotKey.h"
#include "platform/x11/TrayIconHost.h"
#include "platform/x11/X11ClipboardSource.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowService.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QGuiApplication>

#include <cstdlib>
#include <optional>
#include <string>

namespace snipcase {

namespace {

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// In a Wayland session an X11 grab fires only while an X11 window has the focus: where the
// desktop portal offers global shortcuts, they take the hot key over once the portal answers.
void PreferPortalShortcuts(TDesktopServices& services, const std::string& stateFile) {
    if (!WaylandSession(Environment("WAYLAND_DISPLAY"), Environment("XDG_SESSION_TYPE")))
        return;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    TPortalHotKeys::Probe(bus, &services, [&services, bus, stateFile](bool offered) {
        if (offered)
            services.Replace(std::make_unique<TPortalHotKeys>(bus, stateFile));
    });
}

// KWin hides window management from a program no desktop entry grants it, so only the
// desktop's name tells that an entry is worth writing: where the title would be used (the text
// comes over the side connection) and does not come yet.
void GrantKdeWindowTitles(wayland::TWaylandKeeper& keeper, const wayland::TClipboardChoice& choice,
                          const TKdeGrant& grant) {
    if (grant.EntryFile.empty() || choice.Text == wayland::TTextFrom::XWayland ||
        choice.Title != wayland::TTitleFrom::XWayland ||
        !DesktopNamesKde(Environment("XDG_CURRENT_DESKTOP")))
        return;
    if (WriteKdePermission(grant.EntryFile, grant.ProgramFile).Result !=
        TKdePermissionWrite::Written)
        return;
    keeper.ReconnectForGrant([notice = grant.OnlyAtNextStart](bool granted) {
        if (!granted && notice)
            notice();
    });
}

// The clipboard over the side connection where the compositor offers it; Qt's clipboard (the
// X11 source without X) otherwise and while the display is gone.
void KeepWaylandClipboard(TDesktopServices& services, const TKdeGrant& kdeGrant) {
    auto* keeper = new wayland::TWaylandKeeper(
        services, [] { return std::make_unique<TX11ClipboardSource>(); }, &services);
    GrantKdeWindowTitles(*keeper, keeper->Start(), kdeGrant);
}

// A Wayland session without XWayland: the windows are Wayland clients, placed and focused as
// the compositor decides. The tray is Qt's StatusNotifierItem, the hot key the portal's, the
// clipboard and the title as on XWayland.
void AddWaylandNativeServices(TDesktopServices& services, const std::string& portalStateFile,
                              const TKdeGrant& kdeGrant) {
    services.Replace(std::make_unique<TTrayIcon>(true));
    PreferPortalShortcuts(services, portalStateFile);
    KeepWaylandClipboard(services, kdeGrant);
}

} // namespace

bool WaylandSession(const std::optional<std::string>& waylandDisplay,
                    const std::optional<std::string>& sessionType) {
    return (waylandDisplay && !waylandDisplay->empty()) || sessionType == "wayland";
}

std::unique_ptr<TDesktopServices> MakeDesktopServices(const std::string& portalStateFile,
                                                      const TKdeGrant& kdeGrant) {
    auto services = std::make_unique<TDesktopServices>();
    // The X11 source serves the none backend as well: the text comes from QClipboard there and
    // the foreground title is empty.
    services->Replace(std::make_unique<TX11ClipboardSource>());
    if (x11::Connection() == nullptr) {
        InstallWindowService(nullptr);
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            AddWaylandNativeServices(*services, portalStateFile, kdeGrant);
        return services;
    }
    InstallWindowService(std::make_unique<x11::TX11WindowService>());
    services->Replace(std::make_unique<THookHotKey>());
    PreferPortalShortcuts(*services, portalStateFile);
    // Qt updates its view of an XEmbed tray host when it handles the host's announcement.
    services->Replace(std::make_unique<TTrayIcon>(true, [](std::function<void()> onHost) {
        return std::unique_ptr<QAbstractNativeEventFilter>(
            std::make_unique<x11::TTrayManagerFilter>(std::move(onHost)));
    }));
    // On XWayland, the clipboard and the title of the window in front come from the Wayland
    // display where its compositor offers them (nothing changes in an X11 session).
    KeepWaylandClipboard(*services, kdeGrant);
    return services;
}

} // namespace snipcase
