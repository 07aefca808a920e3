// The registration window as the memo list window's host: the category it shows, the
// category chooser and the desktop. Opening the list from the View submenu is in
// TMainFormTray.cpp; the opening itself in ui/report/TReportLauncher.

#include "ui/shell/TMainForm.h"
#include "ui/store/TFileSelectForm.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace snipcase {

void TMainForm::SetReportCategory(const Category& category) {
    reportCategory_ = category.Name;
    reportFilePath_ = category.File;
}

std::optional<Category> TMainForm::ChooseCategory(QWidget* parent, const QString& message,
                                                  bool listAll) {
    TFileSelectForm chooser(parent != nullptr ? parent : this);
    // Modal to the memo list only: the registration window brought up by the hot key beside it
    // keeps taking input, and exec() keeps a modality set beforehand.
    if (parent != nullptr)
        chooser.setWindowModality(Qt::WindowModal);
    chooser.MessageLabel->setText(message);
    chooser.ListAllCategories = listAll;
    chooser.SetCatalogue(categoryList_, reportFilePath_);
    chooser.exec();
    if (chooser.ChosenCategory().empty())
        return std::nullopt;
    return Category{chooser.ChosenCategory(), chooser.ChosenCategoryPath()};
}

bool TMainForm::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace snipcase
