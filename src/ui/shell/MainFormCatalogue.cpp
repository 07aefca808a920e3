// The registration window's catalogue kept in step with the data folder while the program runs:
// the View submenu, the category box and a memo list window follow a file copied in, made by a
// script, or deleted or replaced by a sync tool (see CatalogueWatch.h for when a rescan runs).

#include "core/store/CategorySelection.h"
#include "ui/shell/CatalogueWatch.h"
#include "ui/shell/ConflictMerge.h"
#include "ui/shell/TMainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>

namespace snipcase {

void TMainForm::WatchCatalogue() {
    catalogueWatch_ = new TCatalogueWatch(logDir_, this);
    catalogueWatch_->Current = [this]() -> const CategoryList& { return categoryList_; };
    catalogueWatch_->Busy = [this] { return CatalogueBusy(); };
    catalogueWatch_->Apply = [this](CategoryList categories) {
        ApplyRescannedCatalogue(std::move(categories));
    };
    conflictMerge_ = new TConflictMerge(dialogs_, logDir_, this);
    conflictMerge_->Merged = [this] { catalogueWatch_->Poke(); };
    conflictMerge_->CatalogueChanged(categoryList_);
}

void TMainForm::CatalogueMayHaveChanged() {
    catalogueWatch_->Poke();
}

bool TMainForm::CatalogueBusy() const {
    // An open menu (the resident menu with its View submenu, a category box's list) would
    // lose the entries under the pointer, and a modal dialog may hold rows of the catalogue it
    // was opened with (the continuous memo dialog, the category chooser, an input box whose
    // name is checked against it afterwards): the rescan waits until they are closed.
    return QApplication::activePopupWidget() != nullptr ||
           QApplication::activeModalWidget() != nullptr;
}

void TMainForm::ApplyRescannedCatalogue(CategoryList categories) {
    // The box's category by its file; in continuous memo mode the file the memos go to, which
    // stays the target (with nothing selected, so that each store reports it) until it is
    // listed again.
    const std::filesystem::path selected = continuousMode_ ? memoFilePath_ : SelectedCategoryFile();
    categoryList_ = std::move(categories);
    RebuildViewMenu();
    const std::optional<std::size_t> row =
        SelectAfterRescan(categoryList_, selected, continuousMode_);
    {
        // The change handler runs once, below, for the final selection only.
        const QSignalBlocker block(FileCombo);
        FillCategoryCombo(FileCombo);
        FileCombo->setCurrentIndex(row ? static_cast<int>(*row) : -1);
    }
    if (!continuousMode_)
        FileComboChange();
    reportLauncher_.CatalogueChanged();
    conflictMerge_->CatalogueChanged(categoryList_);
}

} // namespace snipcase
