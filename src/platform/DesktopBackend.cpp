#include "platform/DesktopBackend.h"

#include "platform/DesktopServices.h"
#include "platform/WindowService.h"
#include "platform/wayland/WaylandServices.h"
#include "platform/x11/HookHotKey.h"
#include "platform/x11/TrayIconHost.h"
#include "platform/x11/X11ClipboardSource.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowService.h"

#include <QAbstractNativeEventFilter>

namespace snipcase {

std::unique_ptr<TDesktopServices> MakeDesktopServices() {
    auto services = std::make_unique<TDesktopServices>();
    // The X11 source serves the none backend as well: the text comes from QClipboard there and
    // the foreground title is empty.
    services->Replace(std::make_unique<TX11ClipboardSource>());
    if (x11::Connection() == nullptr) {
        InstallWindowService(nullptr);
        return services;
    }
    InstallWindowService(std::make_unique<x11::TX11WindowService>());
    services->Replace(std::make_unique<THookHotKey>());
    // Qt updates its view of an XEmbed tray host when it handles the host's announcement.
    services->Replace(std::make_unique<TTrayIcon>(true, [](std::function<void()> onHost) {
        return std::unique_ptr<QAbstractNativeEventFilter>(
            std::make_unique<x11::TTrayManagerFilter>(std::move(onHost)));
    }));
    // On XWayland, the clipboard and the title of the window in front come from the Wayland
    // display where its compositor offers them (nothing changes in an X11 session).
    auto* keeper = new wayland::TWaylandKeeper(
        *services, [] { return std::make_unique<TX11ClipboardSource>(); }, services.get());
    (void)keeper->Start();
    return services;
}

} // namespace snipcase
