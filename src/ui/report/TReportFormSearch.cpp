#include "ui/report/TReportForm.h"

#include "core/report/ReportGeometry.h"
#include "core/store/LockedFile.h"
#include "core/text/Cp932.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TReportModel.h"
#include "ui/search/TGrepDataForm.h"

#include <QLabel>

namespace snipcase {

void TReportForm::ActGrepExecute() {
    if (RunSearch(SearchKind::New))
        SelectFirstRow();
}

void TReportForm::ActGrep2Execute() {
    if (list_.NarrowRefused()) {
        dialogs_.Information(QString::fromStdString(NarrowLimitMessage()));
        return;
    }
    if (RunSearch(SearchKind::Narrow))
        SelectFirstRow();
}

void TReportForm::ActGrepPrevExecute() {
    if (list_.Undo())
        ShowLevel();
}

void TReportForm::ActGrepNextExecute() {
    if (list_.Redo())
        ShowLevel();
}

void TReportForm::ShowLevel() {
    model_->Reset();
    SelectFirstRow();
    StatusText->clear();
}

// A cancelled, blank or fruitless search changes nothing in the list: the level shown keeps
// its rows and its order, and redo offers what it offered before (MemoList decides that).
bool TReportForm::RunSearch(SearchKind kind) {
    // The file is held for reading, others kept from writing, from before the dialog opens
    // until the scan is over, so the offsets the scan uses stay valid while the user types.
    const std::optional<LockedFile> held = LockedFile::Open(list_.File(), OpenMode::Read);
    if (!held) {
        dialogs_.Error(QString::fromStdString(IoErrorMessage(list_.File())));
        return false;
    }
    TGrepDataForm& grep = host_.GrepDataForm();
    const QString caption =
        QString::fromUtf8(kind == SearchKind::Narrow ? "[絞込み検索]" : "[検索]");
    // The dialog's outer size: its frame once a window manager has framed it. Before its
    // first showing it has none yet; the frame it will get is taken to be as thick as this
    // window's, so that the first showing is centred like the later ones.
    const QRect frame = frameGeometry();
    QSize size = grep.frameGeometry().size();
    if (size == grep.size())
        size += frame.size() - this->size();
    const WindowPoint at = CentredOver({frame.x(), frame.y(), frame.width(), frame.height()},
                                       size.width(), size.height());
    if (!grep.Execute(this, caption, QPoint(at.X, at.Y)))
        return true;
    const std::string_view keywords = TrimBytes(grep.Keyword());
    if (keywords.empty())
        return true;

    StatusText->setText(QString::fromUtf8("検索中..."));
    StatusText->repaint(); // seen before the scan blocks the event loop
    MemoSearchResult result;
    {
        THourglass hourglass;
        result = kind == SearchKind::Narrow ? list_.Narrow(keywords, grep.Precision())
                                            : list_.Search(keywords, grep.Precision());
    }
    if (result.Outcome == SearchOutcome::Done || result.Outcome == SearchOutcome::NoHits)
        StatusText->setText(QString::fromUtf8("完了(%1件)").arg(result.Hits));
    else
        StatusText->clear();
    if (result.Outcome == SearchOutcome::Done)
        model_->Reset();
    if (result.Outcome == SearchOutcome::IoError)
        dialogs_.Error(QString::fromStdString(result.Message));
    else if (!result.Message.empty())
        dialogs_.Information(QString::fromStdString(result.Message));
    return true;
}

} // namespace snipcase
