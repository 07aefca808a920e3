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
    RunSearch(SearchKind::New);
}

void TReportForm::ActGrep2Execute() {
    if (list_.NarrowRefused()) {
        dialogs_.Information(QString::fromStdString(NarrowLimitMessage()));
        return;
    }
    RunSearch(SearchKind::Narrow);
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
void TReportForm::RunSearch(SearchKind kind) {
    // The file must open before the dialog shows. It is not held while the user types: the
    // scan reads the offsets of the index loaded before, which a lock taken now would not make
    // any truer, and the registration window may append to the file meanwhile.
    if (!LockedFile::Open(list_.File(), OpenMode::Read)) {
        dialogs_.Error(QString::fromStdString(IoErrorMessage(list_.File())));
        return;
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
    if (!grep.Execute(dialogs_, this, caption, QPoint(at.X, at.Y))) {
        SelectFirstRow();
        return;
    }
    SearchStart start = list_.StartSearch(kind, grep.Keyword(), grep.Precision());
    if (start.Job) {
        BeginSearch(std::move(*start.Job));
        return;
    }
    ShowSearchResult(start.Immediate);
}

void TReportForm::ShowSearchResult(const MemoSearchResult& result) {
    switch (result.Outcome) {
    case SearchOutcome::Nothing:
        SelectFirstRow();
        return;
    case SearchOutcome::Done:
    case SearchOutcome::NoHits:
        StatusText->setText(QString::fromUtf8("完了(%1件)").arg(result.Hits));
        break;
    case SearchOutcome::Cancelled:
        StatusText->setText(QString::fromUtf8("検索を中止しました"));
        return; // nothing changed, not even the current row
    default:
        StatusText->clear();
        break;
    }
    if (result.Outcome == SearchOutcome::Done)
        model_->Reset();
    SelectFirstRow();
    if (result.Outcome == SearchOutcome::IoError)
        dialogs_.Error(QString::fromStdString(result.Message));
    else if (!result.Message.empty())
        dialogs_.Information(QString::fromStdString(result.Message));
}

} // namespace snipcase
