#pragma once

// The title of the window in front as KDE's window management (org_kde_plasma_window_management)
// reports it, on a side connection of ours. KWin offers that interface only to a program a
// desktop entry grants it (X-KDE-Wayland-Interfaces), and announces windows by uuid only: each
// announcement is answered with get_window_by_uuid, whose object then tells the window's title
// and state. The protocol has no "done" event: each title or state change applies at once, under
// the rules of TToplevelTitles (an empty title between two windows keeps the last known one).

#include "platform/wayland/ToplevelTitles.h"

#include <string>
#include <vector>

struct org_kde_plasma_window_management;
struct org_kde_plasma_window;

namespace snipcase::wayland {

class TWaylandConnection;

class TPlasmaWindows final {
public:
    // Binds the window management global of connection; Bound() is false when it is not offered.
    explicit TPlasmaWindows(TWaylandConnection& connection);
    ~TPlasmaWindows();

    TPlasmaWindows(const TPlasmaWindows&) = delete;
    TPlasmaWindows& operator=(const TPlasmaWindows&) = delete;

    bool Bound() const { return manager_ != nullptr; }
    // UTF-8; empty when no window is known to be in front.
    const std::string& FrontTitle() const { return titles_.FrontTitle(); }

private:
    friend struct TPlasmaListeners;

    void Announced(const char* uuid);
    void Unmapped(org_kde_plasma_window* window);

    org_kde_plasma_window_management* manager_ = nullptr;
    std::vector<org_kde_plasma_window*> windows_;
    TToplevelTitles titles_;
};

} // namespace snipcase::wayland
