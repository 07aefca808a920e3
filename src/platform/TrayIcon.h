#pragma once

// The notification-area icon: it shows one of the seven tray pictures (TrayPictures.h), the tip
// "Snipcase", and reports the three mouse events the program serves. No context menu is
// attached: the owner pops up its own menu on RightClicked(), so it can ignore clicks while it
// is busy.
//
// Mouse events: a left click emits LeftClicked(); a double click emits LeftClicked() for its
// first press and then DoubleClicked(), on every kind of host (TrayClickPairing.h); the right
// button emits RightClicked().

#include "platform/TrayClickPairing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAbstractNativeEventFilter;
class QSystemTrayIcon;

namespace snipcase {

class ITrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ITrayIcon() override = default;

    // Puts the icon up with the current picture and tip, whether or not a tray host is there
    // yet. False only where the desktop has no tray icons at all.
    virtual bool Show() = 0;
    // Takes the icon down.
    virtual void Hide() = 0;
    // True between a successful Show() and Hide(), host or not.
    virtual bool IsShown() const = 0;
    // True when a tray host is there to hold the icon. (The icon's own visibility cannot tell:
    // it is up without a host.)
    virtual bool HostPresent() const = 0;
    // Shows tray picture index (0..6, TrayPictureCount); out-of-range indexes are ignored.
    // May be called before Show(); the picture is kept and shown then.
    virtual void SetPicture(int index) = 0;
    virtual int Picture() const = 0;

signals:
    void LeftClicked();
    void DoubleClicked();
    void RightClicked();
    // A tray host appeared while the icon was up (a tray started later).
    void HostAppeared();
};

// Watches for tray hosts that announce themselves; onHost runs for each announcement, before
// the toolkit has handled it. Made by the desktop backend (on X11 the MANAGER messages of the
// _NET_SYSTEM_TRAY_S<screen> selection).
using THostWatchMaker =
    std::function<std::unique_ptr<QAbstractNativeEventFilter>(std::function<void()> onHost)>;

// The icon through QSystemTrayIcon. Qt chooses the kind of host once, when the icon is created:
// a D-Bus StatusNotifierItem when a StatusNotifierWatcher with a host is on the session bus
// (KDE Plasma, GNOME with AppIndicator, XFCE and LXQt panels), else on X11 an XEmbed window
// docked into the owner of the tray selection (trayer, stalonetray, older panels). An XEmbed
// host that appears later docks the icon, and the host watch tells; a D-Bus watcher that starts
// later is not picked up.
class TTrayIcon final : public ITrayIcon {
    Q_OBJECT
public:
    // hasTray: the desktop can show tray icons at all (Show() fails otherwise). watch, when
    // given, reports hosts that appear later.
    explicit TTrayIcon(bool hasTray, const THostWatchMaker& watch = {}, QObject* parent = nullptr);
    ~TTrayIcon() override;

    bool Show() override;
    void Hide() override;
    bool IsShown() const override { return shown_; }
    bool HostPresent() const override;
    void SetPicture(int index) override;
    int Picture() const override { return picture_; }

private:
    void Activated(int reason);
    void TrayWindowChanged();

    bool hasTray_;
    QSystemTrayIcon* icon_ = nullptr;
    int picture_ = 0;
    bool shown_ = false;
    TTrayClickPairing pairing_;
    QElapsedTimer clock_;
    std::unique_ptr<QAbstractNativeEventFilter> hostWatch_;
};

} // namespace snipcase
