#include "platform/wayland/WaylandConnection.h"

#include <QTimer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <wayland-client.h>

namespace snipcase::wayland {

namespace {

void OnGlobal(void* data, wl_registry* /*registry*/, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    static_cast<TWaylandOffer*>(data)->Globals.push_back({name, interface, version});
}

void OnGlobalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name) {
    auto& globals = static_cast<TWaylandOffer*>(data)->Globals;
    std::erase_if(globals, [name](const TWaylandGlobal& global) { return global.Name == name; });
}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

void OnSyncDone(void* data, wl_callback* callback, std::uint32_t /*serial*/) {
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}

const wl_callback_listener SyncListener = {OnSyncDone};

} // namespace

std::unique_ptr<TWaylandConnection> TWaylandConnection::Open(std::chrono::milliseconds wait) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return nullptr;
    std::unique_ptr<TWaylandConnection> connection(new TWaylandConnection(display));
    connection->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(connection->registry_, &RegistryListener, &connection->offer_);
    if (!connection->Roundtrip(wait))
        return nullptr;
    connection->offer_.Connected = true;
    const int fd = wl_display_get_fd(display);
    connection->readable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(connection->readable_.get(), &QSocketNotifier::activated, connection.get(),
            &TWaylandConnection::Dispatch);
    connection->writable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    connection->writable_->setEnabled(false);
    connect(connection->writable_.get(), &QSocketNotifier::activated, connection.get(),
            &TWaylandConnection::Flush);
    return connection;
}

TWaylandConnection::TWaylandConnection(wl_display* display) : display_(display) {}

TWaylandConnection::~TWaylandConnection() {
    readable_.reset();
    writable_.reset();
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

// The one wait of this connection: at start, bounded, for the compositor's first answer.
bool TWaylandConnection::Roundtrip(std::chrono::milliseconds wait) {
    bool done = false;
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &SyncListener, &done);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done) {
        while (wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0)
                return false;
        }
        if (done) {
            wl_display_cancel_read(display_);
            break;
        }
        wl_display_flush(display_);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd = {wl_display_get_fd(display_), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display_);
            return false;
        }
        if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0)
            return false;
    }
    return wl_display_get_error(display_) == 0;
}

void* TWaylandConnection::Bind(const wl_interface& interface, std::uint32_t spoken) {
    const std::uint32_t version = BindVersion(offer_, interface.name, spoken);
    if (version == 0)
        return nullptr;
    for (const TWaylandGlobal& global : offer_.Globals) {
        if (global.Interface == interface.name)
            return wl_registry_bind(registry_, global.Name, &interface, version);
    }
    return nullptr;
}

void TWaylandConnection::Flush() {
    if (lost_)
        return;
    if (wl_display_flush(display_) < 0 && errno == EAGAIN) {
        // The socket is full: go on when the compositor has taken some.
        writable_->setEnabled(true);
        return;
    }
    writable_->setEnabled(false);
    CheckError();
}

void TWaylandConnection::Dispatch() {
    if (lost_)
        return;
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0)
            return CheckError();
    }
    wl_display_flush(display_);
    // The notifier said readable; read_events takes what is there without waiting.
    if (wl_display_read_events(display_) < 0)
        return CheckError();
    if (wl_display_dispatch_pending(display_) < 0)
        return CheckError();
    Flush();
}

void TWaylandConnection::CheckError() {
    if (lost_ || wl_display_get_error(display_) == 0)
        return;
    lost_ = true;
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    // Raised from the event loop, so that the owner may discard this object in its handler.
    QTimer::singleShot(0, this, &TWaylandConnection::Lost);
}

} // namespace snipcase::wayland
