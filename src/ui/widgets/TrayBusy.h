#pragma once

// TrayEnabled is false while a window opened from the tray menu is open, and true again on
// every path out of it, an exception included: a tray left ignoring clicks would leave the
// user only the hot key.
//
//     {
//         TTrayBusy busy(host);
//         dialog.exec();
//     }

#include "ui/host/IResidentHost.h"

namespace snipcase {

class TTrayBusy final {
public:
    explicit TTrayBusy(IResidentHost& host) : host_(host) { host_.SetTrayEnabled(false); }
    ~TTrayBusy() { host_.SetTrayEnabled(true); }
    TTrayBusy(const TTrayBusy&) = delete;
    TTrayBusy& operator=(const TTrayBusy&) = delete;

private:
    IResidentHost& host_;
};

} // namespace snipcase
