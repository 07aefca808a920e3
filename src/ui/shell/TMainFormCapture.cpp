// The clipboard watcher, the hot key and continuous memo mode of the registration window.

#include "core/capture/SourceCapture.h"
#include "core/shell/ShellRules.h"
#include "platform/ClipboardSource.h"
#include "platform/HookHotKey.h"
#include "platform/QtCp932.h"
#include "ui/editor/TEditor.h"
#include "ui/shell/TMainForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QThread>

namespace snipcase {

void TMainForm::DrawClipboardHandler() {
    sourceTitle_.clear();
    sourceUrl_.clear();
    // While the window is shown its fields belong to the user: nothing is captured.
    if (isVisible())
        return;
    if (!clipboard_.HasText()) {
        clipboardHasText_ = false;
        UpdateTrayIcon();
        return;
    }
    clipboardHasText_ = true;
    UpdateTrayIcon();
    TSourceCapture capture = CaptureSource(clipboard_.ForegroundTitle(), clipboard_.PageAddress());
    sourceTitle_ = std::move(capture.Title);
    if (capture.Stopped)
        return;
    sourceUrl_ = std::move(capture.Url);
    if (continuousMode_)
        ContinuousAppend();
}

void TMainForm::HookHotKey1HotKey(int /*index*/) {
    // Served in every state: busy, continuous mode or not. The press's time lets a window
    // manager that prevents focus stealing give the window the focus.
    ShowRegistrationWindowAt(HookHotKey1->PressTime());
}

void TMainForm::ContinuousAppend() {
    WindowEdit->setText(FromCp932(sourceTitle_));
    URLEdit->setText(FromCp932(sourceUrl_));
    lastAutoText_ = Editor1->TextCp932();
    Editor1->SetTextCp932(clipboard_.Text());
    if (Editor1->TextCp932() == lastAutoText_)
        return; // the same text twice in a row is stored once
    PlayStoreAnimation();
    if (StoreMemo() == StoreOutcome::Failed) {
        // Forget the text that was not stored, so that copying it again retries the store
        // instead of being skipped as a repeat.
        lastAutoText_.clear();
        Editor1->SetTextCp932({});
    }
}

void TMainForm::PlayStoreAnimation() {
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
