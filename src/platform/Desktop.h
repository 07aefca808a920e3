#pragma once

// Small desktop services: opening addresses and files, the hourglass cursor, the Japanese
// fonts, and choosing the X11 platform plugin before the application object exists.

#include <QFont>
#include <QString>
#include <QUrl>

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

// Maps the two families above to IPAPGothic/IPAGothic, Noto Sans CJK JP and the like.
// Idempotent; call once after the application object exists (FixedGothicFont and
// ProportionalGothicFont call it too).
// Places a top-level window in the middle of the primary screen's available area.
void CenterOnScreen(QWidget& window);

void InstallFontSubstitutes();
// "ＭＳ Ｐゴシック" at pointSize (the windows' font).
QFont ProportionalGothicFont(int pointSize = 9);
// "ＭＳ ゴシック" at pointSize, fixed pitch (the memo editor's font).
QFont FixedGothicFont(int pointSize = 10);

// Asks Qt for the xcb platform plugin when a DISPLAY is set and QT_QPA_PLATFORM is not,
// also in a Wayland session (the desktop services here are X11 ones). Call before the
// QApplication is created. Leaves an explicit QT_QPA_PLATFORM (e.g. offscreen) alone.
void PreferXcbPlatform();

} // namespace snipcase
