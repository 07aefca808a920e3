#include "platform/wayland/WaylandChoice.h"

#include <algorithm>

namespace snipcase::wayland {

std::uint32_t BindVersion(const TWaylandOffer& offer, std::string_view interface,
                          std::uint32_t spoken) {
    if (!offer.Connected)
        return 0;
    std::uint32_t offered = 0;
    for (const TWaylandGlobal& global : offer.Globals) {
        if (global.Interface == interface)
            offered = std::max(offered, global.Version);
    }
    return std::min(offered, spoken);
}

TClipboardChoice ChooseClipboardServices(const TWaylandOffer& offer) {
    TClipboardChoice choice;
    if (BindVersion(offer, SeatInterface, SeatVersion) == 0)
        return choice;
    if (BindVersion(offer, ExtDataControlInterface, ExtDataControlVersion) > 0)
        choice.Text = TTextFrom::ExtDataControl;
    else if (BindVersion(offer, DataControlInterface, DataControlVersion) > 0)
        choice.Text = TTextFrom::DataControl;
    else
        return choice;
    if (BindVersion(offer, ToplevelInterface, ToplevelVersion) > 0)
        choice.Title = TTitleFrom::ForeignToplevel;
    else if (BindVersion(offer, PlasmaWindowsInterface, PlasmaWindowsVersion) >=
             PlasmaWindowsLeastVersion)
        choice.Title = TTitleFrom::PlasmaWindows;
    return choice;
}

} // namespace snipcase::wayland
