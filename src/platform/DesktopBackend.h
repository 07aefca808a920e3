#pragma once

// The one place that chooses the desktop backend at start: X11 when Qt runs on xcb, otherwise
// none (offscreen, minimal), where the services degrade as each one documents. Nothing outside
// platform/x11 but this file's implementation includes an X11 header.

#include <memory>

namespace snipcase {

class IClipboardSource;

// The clipboard service of the backend chosen for the running application. Needs the
// QGuiApplication.
std::unique_ptr<IClipboardSource> MakeClipboardSource();

} // namespace snipcase
