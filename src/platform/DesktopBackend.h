#pragma once

// The one place that chooses the desktop backend at start: X11 when Qt runs on xcb with a
// connection, otherwise none (offscreen, minimal), where the services degrade as each one
// documents. Nothing outside platform/x11 but this file's implementation includes an X11 header.

#include <memory>
#include <optional>
#include <string>

namespace snipcase {

class TDesktopServices;

// A Wayland session, told by WAYLAND_DISPLAY and XDG_SESSION_TYPE (the values, or nullopt when
// unset).
bool WaylandSession(const std::optional<std::string>& waylandDisplay,
                    const std::optional<std::string>& sessionType);

// The desktop services of the backend chosen for the running application, with the process's
// window service installed to match. Needs the QGuiApplication.
std::unique_ptr<TDesktopServices> MakeDesktopServices();

} // namespace snipcase
