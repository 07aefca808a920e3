#pragma once

// The clipboard and where its text came from, as one service for the resident program.
//
// Changed() fires on every change of the CLIPBOARD selection (including the one when its
// owner exits: then HasText() is false). The handler then asks HasText(), Text(),
// ForegroundTitle() and PageAddress() and gives title and address to CaptureSource()
// (core/capture/SourceCapture.h), which applies the browser test.
//
// Implementations: TX11ClipboardSource (platform/x11/X11ClipboardSource.h, the real desktop),
// the relay the desktop services hand out (DesktopServices.h)
// and TFakeClipboardSource (platform/fake/FakeClipboardSource.h, for window tests).

#include <QObject>

#include <string>

namespace snipcase {

class IClipboardSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IClipboardSource() override = default;

    // The clipboard holds text now.
    virtual bool HasText() const = 0;
    // The clipboard text as CP932 (characters CP932 cannot hold become "?"); line ends are
    // passed through as the clipboard has them (usually LF). Empty when there is no text.
    virtual std::string Text() const = 0;
    // Puts text (CP932) on the clipboard.
    virtual void SetText(const std::string& cp932) = 0;
    // Title of the window that is in front now, CP932, cut to 254 bytes on a character
    // boundary; empty when there is none or it has no title.
    virtual std::string ForegroundTitle() const = 0;
    // The page address a browser published with the current clipboard contents
    // (text/x-moz-url-priv or chromium/x-source-url), CP932, first line only, at most
    // 255 bytes; empty when the clipboard carries none.
    virtual std::string PageAddress() const = 0;
    // A change is known but its contents are still on their way (a Wayland clipboard is read
    // through a pipe): Changed() follows once they are in, and until then the other calls
    // answer for the previous contents. A source that reads as it is asked never settles.
    virtual bool Settling() const { return false; }

signals:
    void Changed();
};

} // namespace snipcase
