#include "platform/x11/WindowHints.h"

#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace snipcase::x11 {

namespace {

constexpr std::uint32_t SourceUserRequest = 2; // EWMH: pagers and other direct user actions

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t MotifHasFunctions = 1u << 0;
constexpr std::uint32_t MotifHasDecorations = 1u << 1;
constexpr std::uint32_t MotifAll = 1u << 0; // in functions or decorations: all but the listed
constexpr std::uint32_t MotifFunctionResize = 1u << 1;
constexpr std::uint32_t MotifFunctionMaximize = 1u << 4;
constexpr std::uint32_t MotifDecorResizeHandles = 1u << 2;
constexpr std::uint32_t MotifDecorMaximize = 1u << 6;

// Removes bits from a Motif set; with MotifAll set the listed bits are the excluded ones.
std::uint32_t Without(std::uint32_t set, std::uint32_t bits) {
    return (set & MotifAll) != 0 ? set | bits : set & ~bits;
}

xcb_window_t UserTimeWindow(xcb_connection_t* connection, xcb_window_t window) {
    std::string bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (ReadProperty(connection, window, InternAtom(connection, "_NET_WM_USER_TIME_WINDOW"), 4,
                     bytes, type) &&
        type == XCB_ATOM_WINDOW && bytes.size() == 4) {
        xcb_window_t timeWindow = XCB_WINDOW_NONE;
        std::memcpy(&timeWindow, bytes.data(), 4);
        if (timeWindow != XCB_WINDOW_NONE)
            return timeWindow;
    }
    return window;
}

} // namespace

void RequestActivation(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                       std::uint32_t time, xcb_window_t currentActive) {
    if (time != XCB_CURRENT_TIME) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, UserTimeWindow(connection, window),
                            InternAtom(connection, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                            &time);
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = InternAtom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = SourceUserRequest;
    message.data.data32[1] = time;
    message.data.data32[2] = currentActive;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void ForbidResizeInMotifHints(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t atom = InternAtom(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE)
        return;
    std::array<std::uint32_t, 5> hints{};
    std::string bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (ReadProperty(connection, window, atom, sizeof hints, bytes, type))
        std::memcpy(hints.data(), bytes.data(), std::min(bytes.size(), sizeof hints));
    if ((hints[0] & MotifHasFunctions) == 0) {
        hints[0] |= MotifHasFunctions;
        hints[1] = MotifAll;
    }
    hints[1] = Without(hints[1], MotifFunctionResize | MotifFunctionMaximize);
    if ((hints[0] & MotifHasDecorations) != 0)
        hints[2] = Without(hints[2], MotifDecorResizeHandles | MotifDecorMaximize);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    xcb_flush(connection);
}

} // namespace snipcase::x11
