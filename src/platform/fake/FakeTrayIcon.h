#pragma once

// A tray icon that tests drive by hand: HasTray says whether Show() can succeed, HasHost
// whether a tray host holds the icon; clicks and hosts are delivered by emitting the signals.

#include "platform/TrayIcon.h"
#include "platform/TrayPictures.h"

namespace snipcase {

class TFakeTrayIcon final : public ITrayIcon {
    Q_OBJECT
public:
    using ITrayIcon::ITrayIcon;

    bool HasTray = true;
    bool HasHost = true;

    bool Show() override {
        shown_ = HasTray;
        return shown_;
    }
    void Hide() override { shown_ = false; }
    bool IsShown() const override { return shown_; }
    bool HostPresent() const override { return HasTray && HasHost; }
    void SetPicture(int index) override {
        if (index >= 0 && index < TrayPictureCount)
            picture_ = index;
    }
    int Picture() const override { return picture_; }

private:
    bool shown_ = false;
    int picture_ = 0;
};

} // namespace snipcase
