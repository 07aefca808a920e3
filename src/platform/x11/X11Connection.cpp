#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace snipcase::x11 {

xcb_connection_t* Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* connection) {
    if (connection == nullptr)
        return XCB_WINDOW_NONE;
    // The screen number is the one in DISPLAY, as the connection was opened with it.
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) != 0)
        std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    xcb_window_t first = XCB_WINDOW_NONE;
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
        if (first == XCB_WINDOW_NONE)
            first = it.data->root;
        if (i == screen)
            return it.data->root;
    }
    return first;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

bool ReadProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                  std::uint32_t maxBytes, std::string& bytes, xcb_atom_t& type) {
    bytes.clear();
    type = XCB_ATOM_NONE;
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return false;
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY,
                                         0, (maxBytes + 3) / 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return false; // BadWindow: the window went away
    const bool found = reply->type != XCB_ATOM_NONE;
    if (found) {
        type = reply->type;
        const int length = xcb_get_property_value_length(reply);
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
        bytes.assign(value, static_cast<std::size_t>(length > 0 ? length : 0));
        if (bytes.size() > maxBytes)
            bytes.resize(maxBytes);
    }
    std::free(reply);
    return found;
}

} // namespace snipcase::x11
