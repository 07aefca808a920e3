#pragma once

// The one place that chooses the desktop backend at start: X11 when Qt runs on xcb, otherwise
// none (offscreen, minimal), where the services degrade as each one documents. In a Wayland
// session the X11 services are replaced where the session offers better ones: the clipboard and
// the title in front through a side connection to the Wayland display (platform/wayland), the
// hot key through the desktop portal's global shortcuts (platform/portal). Nothing outside
// platform/x11 and platform/wayland but this file's implementation includes an X11 or Wayland
// header.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace snipcase {

class TDesktopServices;

// A Wayland session, told by WAYLAND_DISPLAY and XDG_SESSION_TYPE (the values, or nullopt when
// unset).
bool WaylandSession(const std::optional<std::string>& waylandDisplay,
                    const std::optional<std::string>& sessionType);

// A copy outside the installed place on KDE Plasma's Wayland session writes a desktop entry
// that grants it KWin's window management (core/shell/KdePermission.h), then connects again.
struct TKdeGrant final {
    std::string EntryFile;   // TProgramPaths::KdePermissionFile; empty: nothing is written
    std::string ProgramFile; // the path the entry names
    // Called once when the entry was written but KWin granted nothing to this run.
    std::function<void()> OnlyAtNextStart;
};

// The desktop services of the backend chosen for the running application, with the process's
// window service installed to match; portalStateFile keeps the hot key last bound through the
// desktop portal (TProgramPaths::PortalStateFile). Needs the QGuiApplication.
std::unique_ptr<TDesktopServices> MakeDesktopServices(const std::string& portalStateFile,
                                                      const TKdeGrant& kdeGrant = {});

} // namespace snipcase
