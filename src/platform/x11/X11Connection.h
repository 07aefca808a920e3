#pragma once

// Internal to the platform library: the X11 connection Qt opened, and small xcb helpers.

#include <cstdint>
#include <string>
#include <xcb/xcb.h>

namespace snipcase::x11 {

// Qt's xcb connection, or null when the application does not run on the xcb platform
// (offscreen, Wayland-native) or no QGuiApplication exists.
xcb_connection_t* Connection();

// Root window of the screen the connection was opened for (XCB_WINDOW_NONE without one).
xcb_window_t RootWindow(xcb_connection_t* connection);

// Atom of name, or XCB_ATOM_NONE.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);

// The bytes of a window property (at most maxBytes), and its type; false when the window or
// the property does not exist.
bool ReadProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                  std::uint32_t maxBytes, std::string& bytes, xcb_atom_t& type);

} // namespace snipcase::x11
