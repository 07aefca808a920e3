#pragma once

// Internal to the platform library: what a top-level window tells the window manager beyond
// what Qt tells it (EWMH activation with a user time, Motif functions and decorations).

#include <cstdint>
#include <xcb/xcb.h>

namespace snipcase::x11 {

// Records time as the window's last user interaction (_NET_WM_USER_TIME, on the window that
// _NET_WM_USER_TIME_WINDOW names when the toolkit uses one), and asks the window manager to
// activate window with a _NET_ACTIVE_WINDOW message of source indication 2 (a request made
// directly by the user) carrying time. time 0 (CurrentTime) leaves the user time alone.
// currentActive: the requestor's active window, or XCB_WINDOW_NONE.
void RequestActivation(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                       std::uint32_t time, xcb_window_t currentActive);

// Rewrites the window's _MOTIF_WM_HINTS without the resize and maximise functions and without
// resize handles and the maximise button, keeping everything else (Qt always offers resizing
// there, whatever the size limits say).
void ForbidResizeInMotifHints(xcb_connection_t* connection, xcb_window_t window);

} // namespace snipcase::x11
