#pragma once

// The desktop services the resident program runs with: the clipboard and where its text came
// from, the global hot keys, the tray icon, and opening addresses. The desktop backend
// (DesktopBackend.h) chooses their implementations at start; any of them may be replaced while
// the program runs (a Wayland connection that drops falls back to XWayland's services and comes
// back later), so the program holds the stable objects handed out here, never an
// implementation:
//
//     TDesktopServices& desktop = ...;                 // main()'s, made by the backend
//     connect(&desktop.HotKeys(), &IHotKeySource::OnHotKey, ...);
//     desktop.HotKeys().AddHotKey(1, combination);
//     desktop.Replace(std::make_unique<THookHotKey>()); // later: key 1 is grabbed there
//
// What the program set on a service carries over to its replacement: the registered hot keys
// (those the old one refused too), the tray picture and whether the icon is up. A replaced
// clipboard raises Changed, since the new one may hold other contents; a replaced tray whose
// new icon finds a host raises HostAppeared.
//
// A new object offers no desktop at all: no clipboard text, no hot keys, no tray icon; the
// addresses open through Qt (QDesktopServices, never a shell).

#include "platform/ClipboardSource.h"
#include "platform/HotKeySource.h"
#include "platform/TrayIcon.h"

#include <QObject>

#include <memory>

class QUrl;

namespace snipcase {

// Opens an address (http:, https:, mailto:, file:, ...) with the program the desktop
// associates with it.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False when the desktop could not open it.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

class TDesktopServices final : public QObject {
    Q_OBJECT
public:
    explicit TDesktopServices(QObject* parent = nullptr);
    ~TDesktopServices() override;

    TDesktopServices(const TDesktopServices&) = delete;
    TDesktopServices& operator=(const TDesktopServices&) = delete;

    IClipboardSource& Clipboard();
    IHotKeySource& HotKeys();
    ITrayIcon& Tray();
    bool OpenUrl(const QUrl& url);

    // Puts a new implementation in place of the current one, which is destroyed first (so that
    // a hot key it held is free for the new one to take).
    void Replace(std::unique_ptr<IClipboardSource> clipboard);
    void Replace(std::unique_ptr<IHotKeySource> hotKeys);
    void Replace(std::unique_ptr<ITrayIcon> tray);
    void Replace(std::unique_ptr<IUrlOpener> opener);

    // Replace(), returning the implementation put in place (tests keep their fakes this way).
    template <typename Service> Service& Install(std::unique_ptr<Service> service) {
        Service& installed = *service;
        Replace(std::move(service));
        return installed;
    }

private:
    class TClipboardRelay;
    class THotKeyRelay;
    class TTrayRelay;
    TClipboardRelay* clipboard_; // children of this object
    THotKeyRelay* hotKeys_;
    TTrayRelay* tray_;
    std::unique_ptr<IUrlOpener> opener_;
};

} // namespace snipcase
