#pragma once

// The category chooser: a small modal dialog listing the categories, used by the tray menu's
// category maintenance (delete, rename, compact) and by the memo list window to pick the
// destination of a copy or a move.
//
// Usage: create it, set MessageLabel's text, ListAllCategories and the catalogue, exec(), then
// act only when ChosenCategory() is not empty.

#include "core/store/Catalogue.h"

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace snipcase {

class TFileSelectForm final : public QDialog {
    Q_OBJECT
public:
    explicit TFileSelectForm(QWidget* parent = nullptr);

    // The categories to offer (in this order) and the file of the category shown in the memo
    // list window, which is left out unless ListAllCategories is true. The file, not the name:
    // another file may show the same name and is a valid destination.
    void SetCatalogue(CategoryList categories, std::filesystem::path reportFile);

    // True: every category; false: every category except the memo list window's own.
    bool ListAllCategories = true;

    // The picked category's name (CP932) and file; both empty when nothing was picked. They are
    // emptied every time the dialog is shown and set only by OK with a selected row.
    const std::string& ChosenCategory() const { return chosenCategory_; }
    const std::filesystem::path& ChosenCategoryPath() const { return chosenCategoryPath_; }

    QLabel* MessageLabel = nullptr;
    QListWidget* FileListBox = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void OKBtnClick();
    void CancelBtnClick();
    void ClearResults();

    CategoryList categories_;
    std::filesystem::path reportFile_;
    std::vector<std::size_t> rowCategory_; // list row -> index into categories
    std::string chosenCategory_;
    std::filesystem::path chosenCategoryPath_;
};

} // namespace snipcase
