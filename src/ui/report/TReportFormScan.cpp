#include "ui/report/TReportForm.h"

#include "platform/Dialogs.h"
#include "ui/editor/TEditor.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TReportModel.h"
#include "ui/report/TScanTask.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace snipcase {

// The worker gets copies only (the file's path, the search job); the list it came from stays
// with this thread, which paints the grid from it and commits the result at the end.

void TReportForm::BeginLoad() {
    StopScan();
    // The list is empty while it loads: the old memo leaves the editor with the old rows.
    model_->Reset();
    Editor1->ClearLines();
    Editor1->SetModified(false);
    ClearFields();
    const std::filesystem::path file = list_.File();
    BeginScan(ScanKind::Load);
    scanTask_->Start<ScanResult>(
        [file](const ScanProgress& progress) { return ScanCategoryFile(file, progress); },
        [this](auto take) {
            Guard([&] {
                EndScan();
                LoadEnded(take());
                UpdateActions(); // the commands follow the new list at once, idle or not
            });
        });
}

void TReportForm::LoadEnded(ScanResult scan) {
    const LoadResult result = list_.Adopt(std::move(scan));
    emit ScanEnded();
    ShowLoaded(result);
}

void TReportForm::BeginSearch(SearchJob job) {
    StopScan();
    auto shared = std::make_shared<const SearchJob>(std::move(job));
    BeginScan(ScanKind::Search);
    scanTask_->Start<EntrySearchResult>(
        [shared](const ScanProgress& progress) {
            return MemoList::RunSearchJob(*shared, progress);
        },
        [this, shared](auto take) {
            Guard([&] {
                EndScan();
                SearchEnded(*shared, take());
                UpdateActions();
            });
        });
}

void TReportForm::SearchEnded(const SearchJob& job, EntrySearchResult found) {
    const MemoSearchResult result = list_.CommitSearch(job, std::move(found));
    emit ScanEnded();
    ShowSearchResult(result);
}

void TReportForm::BeginScan(ScanKind kind) {
    scanKind_ = kind;
    scanCancelled_ = false;
    host_.ReportReadingStarted(list_.File());
    FileCombo->setEnabled(false);
    SortAscToolBtn->setEnabled(false);
    SortDesToolBtn->setEnabled(false);
    CancelScanBtn->show();
    setCursor(Qt::BusyCursor);
    ShowProgress();
    progressTimer_->start();
    UpdateActions();
}

void TReportForm::EndScan() {
    if (scanKind_ == ScanKind::None)
        return;
    scanKind_ = ScanKind::None;
    progressTimer_->stop();
    CancelScanBtn->hide();
    unsetCursor();
    FileCombo->setEnabled(true);
    SortAscToolBtn->setEnabled(true);
    SortDesToolBtn->setEnabled(true);
    // The worker has let the file go: an append that waited for it may go now.
    host_.ReportReadingEnded();
}

void TReportForm::StopScan() {
    scanTask_->Stop();
    EndScan();
}

void TReportForm::CancelScan() {
    if (!ScanRunning())
        return;
    scanCancelled_ = true;
    scanTask_->Cancel();
    ShowProgress();
}

void TReportForm::ShowProgress() {
    if (scanKind_ == ScanKind::None)
        return;
    const char* doing = scanKind_ == ScanKind::Load ? "読み込み中..." : "検索中...";
    StatusText->setText(
        scanCancelled_
            ? QString::fromUtf8("中止しています...")
            : QString::fromUtf8("%1 %2%").arg(QString::fromUtf8(doing)).arg(scanTask_->Percent()));
}

} // namespace snipcase
