#include "platform/x11/TrayIconHost.h"

#include "platform/x11/X11Connection.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstdlib>
#include <string>

namespace snipcase::x11 {

namespace {

// The screen number in DISPLAY: the tray selection is per screen.
int DisplayScreen() {
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) != 0)
        std::free(host);
    return screen;
}

} // namespace

TTrayManagerFilter::TTrayManagerFilter(std::function<void()> onManager)
    : onManager_(std::move(onManager)) {
    connection_ = Connection();
    if (connection_ == nullptr)
        return;
    managerAtom_ = InternAtom(connection_, "MANAGER");
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DisplayScreen());
    selectionAtom_ = InternAtom(connection_, selection.c_str());
    if (managerAtom_ == XCB_ATOM_NONE || selectionAtom_ == XCB_ATOM_NONE) {
        connection_ = nullptr;
        return;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TTrayManagerFilter::~TTrayManagerFilter() {
    if (connection_ != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TTrayManagerFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->type != managerAtom_ || client->format != 32 ||
        client->data.data32[1] != selectionAtom_)
        return false;
    onManager_();
    return false;
}

} // namespace snipcase::x11
