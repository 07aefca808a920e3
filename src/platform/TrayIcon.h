#pragma once

// The notification-area icon: a thin wrapper over QSystemTrayIcon that shows one of the
// seven tray pictures (TrayPictures.h), the tip "Snipcase" by default, and reports the three
// mouse events the program serves. No context menu is attached: the owner pops up its own
// menu on RightClicked(), so it can ignore clicks while it is busy.
//
// Two kinds of tray host exist on X11. Qt chooses once, when the icon is created: a D-Bus
// StatusNotifierItem when a StatusNotifierWatcher with a host is on the session bus (KDE
// Plasma, GNOME with AppIndicator, XFCE and LXQt panels), else an XEmbed window docked into
// the owner of the _NET_SYSTEM_TRAY_S<screen> selection (trayer, stalonetray, older panels).
// Show() puts the icon up even when no host is there yet: an XEmbed host that appears later
// docks it, and HostAppeared() tells. A D-Bus watcher that starts later is not picked up.
// Outside X11 there are no tray icons: Show() returns false and nothing else happens.
//
// Mouse events: a left click emits LeftClicked(); a double click emits LeftClicked() for its
// first press and then DoubleClicked(), on both kinds of host (TrayClickPairing.h); the right
// button emits RightClicked().

#include "platform/TrayClickPairing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

class QSystemTrayIcon;

namespace snipcase {

namespace x11 {
class TTrayManagerFilter;
}

class TTrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent = nullptr);
    ~TTrayIcon() override;

    // Puts the icon up with the current picture and tip, whether or not a tray host is
    // there yet. False only where the platform has no tray icons (not X11).
    bool Show();
    // Takes the icon down.
    void Hide();
    // True between Show() and Hide(), host or not.
    bool IsShown() const;
    // True when a tray host is there to hold the icon: the XEmbed tray selection has an
    // owner, or the icon is a D-Bus item and the watcher runs. (The icon's own visibility
    // cannot tell: it is true without a host.)
    bool HostPresent() const;

    // Shows tray picture index (0..6, TrayPictureCount); out-of-range indexes are ignored.
    // May be called before Show(); the picture is kept and shown then.
    void SetPicture(int index);
    int Picture() const { return picture_; }

signals:
    void LeftClicked();
    void DoubleClicked();
    void RightClicked();
    // A tray host appeared while the icon was up (an XEmbed tray started later).
    void HostAppeared();

private:
    void Activated(int reason);
    void TrayWindowChanged();

    QSystemTrayIcon* icon_ = nullptr;
    int picture_ = 0;
    bool shown_ = false;
    TTrayClickPairing pairing_;
    QElapsedTimer clock_;
    std::unique_ptr<x11::TTrayManagerFilter> managerFilter_;
};

} // namespace snipcase
