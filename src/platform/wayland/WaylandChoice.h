#pragma once

// Which clipboard services a Wayland session gets, decided from what its compositor offers
// (never from the desktop's name), so that the choice can be tested without a compositor.
//
// The windows stay on XWayland in every case; only the clipboard's text and the title of the
// window in front may come over a side connection to the Wayland display:
// - the text through data-control, which sees copies made in native windows without focus or a
//   surface of ours: the standard ext interface where offered (newer compositors), else the
//   wlroots one (sway, Hyprland, KWin);
// - the title through wlroots foreign-toplevel management (sway, Hyprland) or KDE's window
//   management (KWin, which offers it only to a program a desktop entry grants it), which name
//   native windows too, where XWayland's _NET_ACTIVE_WINDOW knows X11 windows only.
// What the compositor does not offer stays on XWayland, exactly as in an X11 session.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase::wayland {

inline constexpr std::string_view DataControlInterface = "zwlr_data_control_manager_v1";
inline constexpr std::string_view ExtDataControlInterface = "ext_data_control_manager_v1";
inline constexpr std::string_view ToplevelInterface = "zwlr_foreign_toplevel_manager_v1";
inline constexpr std::string_view SeatInterface = "wl_seat";
inline constexpr std::string_view PlasmaWindowsInterface = "org_kde_plasma_window_management";
// The versions this program speaks; a compositor offering more is bound at these.
inline constexpr std::uint32_t DataControlVersion = 2;
inline constexpr std::uint32_t ExtDataControlVersion = 1;
inline constexpr std::uint32_t ToplevelVersion = 3;
inline constexpr std::uint32_t SeatVersion = 1;
// Version 13 brought windows announced by uuid, the only way KWin 5.27 announces them.
inline constexpr std::uint32_t PlasmaWindowsVersion = 16;
inline constexpr std::uint32_t PlasmaWindowsLeastVersion = 13;

// One global the compositor's registry announced.
struct TWaylandGlobal final {
    std::uint32_t Name = 0;
    std::string Interface;
    std::uint32_t Version = 0;
};

// What the session offers: whether it is a Wayland session at all (WAYLAND_DISPLAY set and a
// display that answered) and the globals announced there.
struct TWaylandOffer final {
    bool Connected = false;
    std::vector<TWaylandGlobal> Globals;
};

enum class TTextFrom { XWayland, DataControl, ExtDataControl };
enum class TTitleFrom { XWayland, ForeignToplevel, PlasmaWindows };

struct TClipboardChoice final {
    TTextFrom Text = TTextFrom::XWayland;
    TTitleFrom Title = TTitleFrom::XWayland;
    bool operator==(const TClipboardChoice&) const = default;
    // True when any part comes over the side connection.
    bool UsesWayland() const {
        return Text != TTextFrom::XWayland || Title != TTitleFrom::XWayland;
    }
};

// The clipboard services for a session. Data-control needs a seat as well; of its two forms the
// standard one is taken where both are offered, since compositors keep the wlroots one only for
// older clients. A title source
// alone is worth nothing without the Wayland text: the title is read when the text changes, and
// XWayland's clipboard notice comes from XWayland, so both stay there then. Where both title
// sources are offered, foreign-toplevel management is taken (it needs no grant).
TClipboardChoice ChooseClipboardServices(const TWaylandOffer& offer);

// The version to bind a global at: what the compositor offers, at most what we speak. Zero when
// the global is missing.
std::uint32_t BindVersion(const TWaylandOffer& offer, std::string_view interface,
                          std::uint32_t spoken);

} // namespace snipcase::wayland
