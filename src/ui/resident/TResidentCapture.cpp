// The clipboard watcher, the hot key and continuous memo mode.

#include "core/capture/SourceCapture.h"
#include "core/shell/ShellRules.h"
#include "platform/ClipboardSource.h"
#include "ui/resident/TResident.h"
#include "ui/shell/TMainForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace snipcase {

void TResident::DrawClipboardHandler() {
    sourceTitle_.clear();
    sourceUrl_.clear();
    // While the window is shown its fields belong to the user: nothing is captured.
    if (mainForm_->isVisible())
        return;
    if (!Clipboard().HasText()) {
        clipboardHasText_ = false;
        UpdateTrayIcon();
        return;
    }
    clipboardHasText_ = true;
    UpdateTrayIcon();
    TSourceCapture capture =
        CaptureSource(Clipboard().ForegroundTitle(), Clipboard().PageAddress());
    sourceTitle_ = std::move(capture.Title);
    if (capture.Stopped)
        return;
    sourceUrl_ = std::move(capture.Url);
    if (continuousMode_)
        mainForm_->ContinuousAppend();
}

void TResident::HookHotKey1HotKey(int /*index*/, const TActivation& activation) {
    // Served in every state: busy, continuous mode or not. The press's time lets a window
    // manager that prevents focus stealing give the window the focus.
    mainForm_->ShowRegistrationWindowAt(activation);
}

void TResident::PlayStoreAnimation() {
    for (const TrayPictureId frame :
         {TrayPictureId::StoreFrame1, TrayPictureId::StoreFrame2, TrayPictureId::StoreFrame3}) {
        SetTrayIcon(static_cast<int>(frame));
        // The tray icon is a window of this process on X11: let it paint the frame, without
        // handling any other event, before the pause.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QThread::msleep(StoreFrameMilliseconds);
    }
}

} // namespace snipcase
