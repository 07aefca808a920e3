#pragma once

// Small desktop services: the hourglass cursor, the Japanese fonts, window focus and fixed
// sizes (through the window service, WindowService.h), and choosing the X11 platform plugin
// before the application object exists.

#include "platform/Activation.h"

#include <QFont>
#include <QSize>

class QWidget;

namespace snipcase {

// Sets the wait cursor for its lifetime and restores the previous one on every path out.
// Nests. Needs a QGuiApplication.
class THourglass final {
public:
    THourglass();
    ~THourglass();
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

// Family names the windows ask for. They are not installed on Linux; InstallFontSubstitutes()
// maps them to the installed Japanese fonts.
inline constexpr const char* ProportionalGothicFamily = "ＭＳ Ｐゴシック";
inline constexpr const char* FixedGothicFamily = "ＭＳ ゴシック";

// Places a top-level window in the middle of the primary screen's available area.
void CenterOnScreen(QWidget& window);

// Gives the shown top-level window the keyboard focus on behalf of the user action
// activation describes. Window managers that prevent focus stealing refuse the focus to a
// window that merely maps itself, so the request is made as the user's own, with the action's
// time where it has one.
void ActivateWindow(QWidget& window, const TActivation& activation = {});

// Gives a top-level window the fixed size and tells the window manager to offer neither
// resizing nor maximising.
void FixWindowSize(QWidget& window, QSize size);

// Maps the two families above to IPAPGothic/IPAGothic, Noto Sans CJK JP and the like.
// Idempotent; call once after the application object exists (FixedGothicFont and
// ProportionalGothicFont call it too).
void InstallFontSubstitutes();
// "ＭＳ Ｐゴシック" at pointSize (the windows' font).
QFont ProportionalGothicFont(int pointSize = 9);
// "ＭＳ ゴシック" at pointSize, fixed pitch (the memo editor's font).
QFont FixedGothicFont(int pointSize = 10);

// Whether a box shown now reaches a user: a display to show it on (DISPLAY or
// WAYLAND_DISPLAY) and no QT_QPA_PLATFORM that draws for nobody (offscreen, minimal). A box
// that nobody sees would wait for its answer forever; without a display Qt cannot start.
bool BoxesReachAUser();

// Chooses Qt's platform plugin when QT_QPA_PLATFORM is not set: xcb whenever a DISPLAY is set,
// also in a Wayland session (the windows live on XWayland there, where they keep their places
// and can be given the focus); Wayland only in a Wayland session without XWayland. Call before
// the QApplication is created. Leaves an explicit QT_QPA_PLATFORM (e.g. offscreen) alone.
void ChooseQtPlatform();

} // namespace snipcase
