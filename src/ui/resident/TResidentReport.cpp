// The resident program as the memo list window's host: the category it shows, the category
// chooser, the desktop, and the appends that wait for the list's reading. Opening the list
// from the View submenu is in TResidentTray.cpp; the opening itself in ui/report/TReportLauncher.

#include "platform/Application.h"
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "ui/resident/TResident.h"
#include "ui/shell/TMainForm.h"
#include "ui/store/TFileSelectForm.h"

#include <QLabel>
#include <QUrl>

#include <system_error>

namespace snipcase {

void TResident::SetReportCategory(const Category& category) {
    reportCategory_ = category.Name;
    reportFilePath_ = category.File;
}

std::optional<Category> TResident::ChooseCategory(QWidget* parent, const QString& message,
                                                  bool listAll) {
    TFileSelectForm chooser(parent != nullptr ? parent : mainForm_.get());
    chooser.MessageLabel->setText(message);
    chooser.ListAllCategories = listAll;
    chooser.SetCatalogue(categoryList_, reportFilePath_);
    // Modal to the memo list only: the registration window brought up by the hot key beside it
    // keeps taking input.
    (void)dialogs_.Exec(chooser, parent);
    if (chooser.ChosenCategory().empty())
        return std::nullopt;
    return Category{chooser.ChosenCategory(), chooser.ChosenCategoryPath()};
}

bool TResident::OpenUrl(const QUrl& url) {
    return desktop_.OpenUrl(url);
}

bool TResident::ReadByMemoList(const std::filesystem::path& file) const {
    if (reportReading_.empty())
        return false;
    std::error_code error;
    const bool same = std::filesystem::equivalent(reportReading_, file, error);
    return error ? reportReading_ == file : same;
}

void TResident::ReportReadingStarted(const std::filesystem::path& file) {
    reportReading_ = file;
}

void TResident::ReportReadingEnded() {
    reportReading_.clear();
    // Not from inside the memo list's handler: a box of the append must not run there.
    if (mainForm_->QueuedAppends() > 0)
        QMetaObject::invokeMethod(
            this, [this] { CatchAtSlot([this] { mainForm_->FlushQueuedAppends(); }); },
            Qt::QueuedConnection);
}

} // namespace snipcase
