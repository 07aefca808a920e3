#pragma once

// The notification-area icon: a thin wrapper over QSystemTrayIcon that shows one of the
// seven tray pictures (TrayPictures.h), the tip "Snipcase" by default, and reports the three
// mouse events the program serves. No context menu is attached: the owner pops up its own
// menu on RightClicked(), so it can ignore clicks while it is busy.
//
// Without a tray host (QSystemTrayIcon::isSystemTrayAvailable() false, or a non-X11
// platform) Show() returns false and every other call does nothing; no message is shown.
//
// Mouse events: a left click emits LeftClicked(); a double click emits LeftClicked() for its
// first press and then DoubleClicked(); the right button emits RightClicked().

#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace snipcase {

class TTrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent = nullptr);
    ~TTrayIcon() override;

    // Adds the icon to the tray with the current picture and tip. False when there is no tray.
    bool Show();
    // Removes the icon from the tray.
    void Hide();
    // True while the icon is in a tray.
    bool IsShown() const;

    // Shows tray picture index (0..6, TrayPictureCount); out-of-range indexes are ignored.
    // May be called before Show(); the picture is kept and shown then.
    void SetPicture(int index);
    int Picture() const { return picture; }
    void SetToolTip(const QString& tip);

signals:
    void LeftClicked();
    void DoubleClicked();
    void RightClicked();

private:
    QSystemTrayIcon* icon = nullptr;
    int picture = 0;
};

} // namespace snipcase
