#include "platform/wayland/PlasmaWindows.h"

#include "platform/wayland/WaylandChoice.h"
#include "platform/wayland/WaylandConnection.h"

#include "plasma-window-management-client-protocol.h"

#include <algorithm>
#include <wayland-client.h>

namespace snipcase::wayland {

struct TPlasmaListeners final {
    static TPlasmaWindows& Windows(void* data) { return *static_cast<TPlasmaWindows*>(data); }
    static TToplevelTitles::TId Id(org_kde_plasma_window* window) {
        return reinterpret_cast<TToplevelTitles::TId>(window);
    }

    static void Title(void* data, org_kde_plasma_window* window, const char* title) {
        TToplevelTitles& titles = Windows(data).titles_;
        titles.Title(Id(window), title);
        titles.Done(Id(window));
    }
    static void State(void* data, org_kde_plasma_window* window, std::uint32_t flags) {
        TToplevelTitles& titles = Windows(data).titles_;
        titles.Activated(Id(window), (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0);
        titles.Done(Id(window));
    }
    static void Unmapped(void* data, org_kde_plasma_window* window) {
        Windows(data).Unmapped(window);
    }
    static void Text(void*, org_kde_plasma_window*, const char*) {}
    static void Number(void*, org_kde_plasma_window*, std::int32_t) {}
    static void Unsigned(void*, org_kde_plasma_window*, std::uint32_t) {}
    static void Nothing(void*, org_kde_plasma_window*) {}
    static void Parent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
    static void Geometry(void*, org_kde_plasma_window*, std::int32_t, std::int32_t, std::uint32_t,
                         std::uint32_t) {}
    static void Menu(void*, org_kde_plasma_window*, const char*, const char*) {}
    // Every event up to the version bound needs a handler.
    static constexpr org_kde_plasma_window_listener Window = {
        .title_changed = Title,
        .app_id_changed = Text,
        .state_changed = State,
        .virtual_desktop_changed = Number,
        .themed_icon_name_changed = Text,
        .unmapped = Unmapped,
        .initial_state = Nothing,
        .parent_window = Parent,
        .geometry = Geometry,
        .icon_changed = Nothing,
        .pid_changed = Unsigned,
        .virtual_desktop_entered = Text,
        .virtual_desktop_left = Text,
        .application_menu = Menu,
        .activity_entered = Text,
        .activity_left = Text,
        .resource_name_changed = Text,
    };

    static void ShowDesktop(void*, org_kde_plasma_window_management*, std::uint32_t) {}
    static void WindowById(void*, org_kde_plasma_window_management*, std::uint32_t) {
        // The announcement without a uuid: answered by the one with it (version 13 on).
    }
    static void Stacking(void*, org_kde_plasma_window_management*, wl_array*) {}
    static void StackingByUuid(void*, org_kde_plasma_window_management*, const char*) {}
    static void WindowByUuid(void* data, org_kde_plasma_window_management*, std::uint32_t,
                             const char* uuid) {
        Windows(data).Announced(uuid);
    }
    static constexpr org_kde_plasma_window_management_listener Manager = {
        .show_desktop_changed = ShowDesktop,
        .window = WindowById,
        .stacking_order_changed = Stacking,
        .stacking_order_uuid_changed = StackingByUuid,
        .window_with_uuid = WindowByUuid,
    };
};

TPlasmaWindows::TPlasmaWindows(TWaylandConnection& connection) {
    manager_ = static_cast<org_kde_plasma_window_management*>(
        connection.Bind(org_kde_plasma_window_management_interface, PlasmaWindowsVersion));
    if (manager_ != nullptr)
        org_kde_plasma_window_management_add_listener(manager_, &TPlasmaListeners::Manager, this);
}

TPlasmaWindows::~TPlasmaWindows() {
    for (org_kde_plasma_window* window : windows_)
        org_kde_plasma_window_destroy(window);
    if (manager_ != nullptr)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
}

void TPlasmaWindows::Announced(const char* uuid) {
    org_kde_plasma_window* window =
        org_kde_plasma_window_management_get_window_by_uuid(manager_, uuid);
    org_kde_plasma_window_add_listener(window, &TPlasmaListeners::Window, this);
    windows_.push_back(window);
}

void TPlasmaWindows::Unmapped(org_kde_plasma_window* window) {
    titles_.Closed(TPlasmaListeners::Id(window));
    std::erase(windows_, window);
    org_kde_plasma_window_destroy(window);
}

} // namespace snipcase::wayland
