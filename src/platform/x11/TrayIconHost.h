#pragma once

// Internal to the platform library: notices of XEmbed tray hosts. A host that takes the tray
// selection _NET_SYSTEM_TRAY_S<screen> announces it with a MANAGER client message on the
// root window; Qt selects those messages on the root window for its own tray icons.

#include <QAbstractNativeEventFilter>

#include <functional>
#include <xcb/xcb.h>

namespace snipcase::x11 {

class TTrayManagerFilter final : public QAbstractNativeEventFilter {
public:
    // onManager runs for every MANAGER announcement of the screen's tray selection, before
    // Qt has handled the same message: queue what depends on Qt's view of the tray host.
    // Without an X11 connection nothing is installed and onManager never runs.
    explicit TTrayManagerFilter(std::function<void()> onManager);
    ~TTrayManagerFilter() override;

    TTrayManagerFilter(const TTrayManagerFilter&) = delete;
    TTrayManagerFilter& operator=(const TTrayManagerFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

private:
    std::function<void()> onManager_;
    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t managerAtom_ = XCB_ATOM_NONE;
    xcb_atom_t selectionAtom_ = XCB_ATOM_NONE;
};

} // namespace snipcase::x11
