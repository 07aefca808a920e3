#pragma once

// The window service on X11: focus through _NET_ACTIVE_WINDOW with source indication 2 and the
// action's server time (which also becomes the window's _NET_WM_USER_TIME), and Motif hints
// without the resize and maximise functions (Qt always offers resizing there). Where Qt runs
// without an X11 connection it does what the plain service does.

#include "platform/WindowService.h"

namespace snipcase::x11 {

class TX11WindowService final : public IWindowService {
public:
    void Activate(QWidget& window, const TActivation& activation) override;
    void ForbidResize(QWidget& window) override;
};

} // namespace snipcase::x11
