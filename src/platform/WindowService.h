#pragma once

// What the desktop does for the program's top-level windows beyond what Qt asks of it: giving a
// window the focus on behalf of a user action, and keeping a fixed-size window from being
// resized. One service serves the whole process (every window uses it from its constructor on);
// the desktop backend installs the one for the session, and may replace it while the program
// runs. Windows call ActivateWindow and FixWindowSize (Desktop.h), which use it.

#include "platform/Activation.h"

#include <memory>

class QWidget;

namespace snipcase {

class IWindowService {
public:
    virtual ~IWindowService() = default;
    // Gives the shown top-level window the keyboard focus as the user's own request.
    virtual void Activate(QWidget& window, const TActivation& activation) = 0;
    // Tells the window manager to offer neither resizing nor maximising window (whose minimum
    // and maximum sizes are already equal), now and whenever its native window is made again.
    virtual void ForbidResize(QWidget& window) = 0;
};

// Makes service the process's window service; null goes back to the plain one, which asks Qt
// only (QWidget::activateWindow, no hints beyond the fixed size).
void InstallWindowService(std::unique_ptr<IWindowService> service);

} // namespace snipcase
