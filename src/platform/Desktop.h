#pragma once

// Small desktop services: opening addresses and files, the hourglass cursor, the Japanese
// fonts, and choosing the X11 platform plugin before the application object exists.

#include <QFont>
#include <QSize>
#include <QString>
#include <QUrl>

#include <cstdint>

class QWidget;

namespace snipcase {

// Opens an address (http:, https:, mailto:, file:, ...) or a local file path with the
// program the desktop associates with it (QDesktopServices::openUrl, never a shell).
// A text without a scheme, or one that starts with '/', is taken as a local path and becomes
// a file URL. False when the text is empty or the desktop could not open it.
bool OpenAddress(const QString& addressOrPath);
// The URL OpenAddress opens for addressOrPath; empty for an empty text.
QUrl AddressToUrl(const QString& addressOrPath);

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

// Gives the shown top-level window the keyboard focus on behalf of the user action at X
// server time userTime (the press of a hot key; 0 when the action carries no time, as a click
// seen by another process does). Window managers that prevent focus stealing (KWin, Mutter,
// xfwm4) refuse the focus to a window that merely maps itself or asks as an application with
// an older time, so the request is made as the user's own (_NET_ACTIVE_WINDOW with source
// indication 2) with the time, which also becomes the window's _NET_WM_USER_TIME. Without
// X11 (offscreen) it is QWidget::activateWindow().
void ActivateWindow(QWidget& window, std::uint32_t userTime);

// Gives a top-level window the fixed size and tells the window manager to offer neither
// resizing nor maximising: equal minimum and maximum sizes, and Motif hints without the
// resize and maximise functions (Qt always offers resizing there), set on the native window
// whenever Qt creates it.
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

// Asks Qt for the xcb platform plugin when a DISPLAY is set and QT_QPA_PLATFORM is not,
// also in a Wayland session (the desktop services here are X11 ones). Call before the
// QApplication is created. Leaves an explicit QT_QPA_PLATFORM (e.g. offscreen) alone.
void PreferXcbPlatform();

} // namespace snipcase
