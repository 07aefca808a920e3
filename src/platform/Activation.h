#pragma once

// What a user action carries that lets the window it brings up take the focus. Window managers
// that prevent focus stealing (KWin, Mutter, xfwm4) give the focus to a window only on behalf of
// a recent user action they can tell: on X11 that is the server time of the key press or click.

#include <cstdint>

namespace snipcase {

struct TActivation final {
    // X server time of the action; 0 when the action carries none (a click another process saw,
    // a request from a later start).
    std::uint32_t X11Time = 0;
};

} // namespace snipcase
