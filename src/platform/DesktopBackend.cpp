#include "platform/DesktopBackend.h"

#include "platform/x11/X11ClipboardSource.h"

namespace snipcase {

std::unique_ptr<IClipboardSource> MakeClipboardSource() {
    // The X11 source serves the none backend as well: the text comes from QClipboard there and
    // the foreground title is empty.
    return std::make_unique<TX11ClipboardSource>();
}

} // namespace snipcase
