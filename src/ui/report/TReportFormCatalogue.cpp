// The catalogue changing under the memo list window: the category box follows it, and the
// shown category's file gone for good (deleted, or taken away by a sync tool) is said once
// instead of an I/O error at every row, and leaves an empty list with nothing written.

#include "core/store/CategorySelection.h"
#include "platform/Dialogs.h"
#include "ui/editor/TEditor.h"
#include "ui/report/TReportForm.h"
#include "ui/report/TReportModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <system_error>

namespace snipcase {

void TReportForm::CatalogueChanged() {
    // The box's rows stand for the catalogue's entries: they must follow it.
    FillFileCombo();
    ShowConflictCopies();
    const std::filesystem::path& file = list_.File();
    // The host has looked twice before it tells: a file missing now is gone, not replaced.
    if (file.empty() || FindCategoryFile(host_.Categories(), file) || !ShownFileMissing())
        return;
    ShowFileGone();
}

void TReportForm::ShowConflictCopies() {
    const CategoryList& categories = host_.Categories();
    const std::optional<std::size_t> shown = FindCategoryFile(categories, list_.File());
    const std::size_t copies = shown ? categories[*shown].ConflictCopies.size() : 0;
    ConflictText->setVisible(copies > 0);
    ConflictText->setText(
        copies == 0
            ? QString()
            : QString::fromUtf8(
                  "同期の競合コピーが%1件あります（統合するまで削除・名称変更はできません）")
                  .arg(copies));
}

bool TReportForm::ShownFileMissing() const {
    std::error_code error;
    const bool exists = std::filesystem::exists(list_.File(), error);
    return !exists && !error;
}

void TReportForm::ShowMemoOfMissingFile() {
    Editor1->ClearLines();
    Editor1->SetModified(false);
    ClearFields();
    host_.CatalogueMayHaveChanged();
}

void TReportForm::ShowFileGone() {
    const std::string name = list_.Category();
    // Emptied first: nothing is left to read or write, and the grid shows no row while the
    // box is up. A scan of the gone file still running is dropped, never committed.
    if (ScanRunning())
        StopScan();
    list_.Clear();
    model_->Reset();
    Editor1->ClearLines();
    Editor1->SetModified(false);
    ClearFields();
    StatusText->clear();
    ConflictText->hide();
    ReportGrid->viewport()->update();
    dialogs_.Error(QString::fromUtf8("分類「%1」のファイルが見つかりません")
                       .arg(QString::fromStdString(CategoryDisplayName(name))));
}

} // namespace snipcase
