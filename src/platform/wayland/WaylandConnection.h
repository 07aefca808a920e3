#pragma once

// A connection of our own to the Wayland display, beside Qt's (which stays on XWayland): the
// registry's globals, and events dispatched from the event loop through a socket notifier with
// the prepare_read / read_events / dispatch_pending discipline, so that the loop never waits on
// the compositor. When the compositor goes away (it exits, restarts or drops us for a protocol
// error) Lost() is raised once, from the event loop; the owner then discards the connection.

#include "platform/wayland/WaylandChoice.h"

#include <QObject>
#include <QSocketNotifier>

#include <chrono>
#include <memory>

struct wl_display;
struct wl_registry;
struct wl_interface;

namespace snipcase::wayland {

class TWaylandConnection final : public QObject {
    Q_OBJECT
public:
    // Connects to the display WAYLAND_DISPLAY names and learns its globals, waiting at most
    // `wait` for the compositor's answer. Null when WAYLAND_DISPLAY is unset or the display does
    // not answer in time.
    static std::unique_ptr<TWaylandConnection> Open(std::chrono::milliseconds wait);
    ~TWaylandConnection() override;

    TWaylandConnection(const TWaylandConnection&) = delete;
    TWaylandConnection& operator=(const TWaylandConnection&) = delete;

    // Connected is true; the globals announced until the first answer.
    const TWaylandOffer& Offer() const { return offer_; }
    // Binds the global of that interface at BindVersion(); null when it is not offered.
    void* Bind(const wl_interface& interface, std::uint32_t spoken);
    // Sends what is queued; called after requests made outside event dispatch.
    void Flush();
    bool IsLost() const { return lost_; }

signals:
    void Lost();

private:
    explicit TWaylandConnection(wl_display* display);
    bool Roundtrip(std::chrono::milliseconds wait);
    void Dispatch();
    void CheckError();

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    TWaylandOffer offer_;
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    bool lost_ = false;
};

} // namespace snipcase::wayland
