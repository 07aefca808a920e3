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
    const bool dataControl = BindVersion(offer, DataControlInterface, DataControlVersion) > 0 &&
                             BindVersion(offer, SeatInterface, SeatVersion) > 0;
    if (!dataControl)
        return choice;
    choice.Text = TTextFrom::DataControl;
    if (BindVersion(offer, ToplevelInterface, ToplevelVersion) > 0)
        choice.Title = TTitleFrom::ForeignToplevel;
    else if (BindVersion(offer, PlasmaWindowsInterface, PlasmaWindowsVersion) >=
             PlasmaWindowsLeastVersion)
        choice.Title = TTitleFrom::PlasmaWindows;
    return choice;
}

} // namespace snipcase::wayland
