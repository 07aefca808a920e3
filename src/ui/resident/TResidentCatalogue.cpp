// The catalogue kept in step with the data folder while the program runs: the View submenu,
// the registration window's category box and a memo list window follow a file copied in, made
// by a script, or deleted or replaced by a sync tool (see CatalogueWatch.h for when a rescan
// runs).

#include "core/store/CategorySelection.h"
#include "ui/resident/CatalogueWatch.h"
#include "ui/resident/ConflictMerge.h"
#include "ui/resident/TResident.h"
#include "ui/shell/TMainForm.h"

#include <QApplication>

namespace snipcase {

void TResident::WatchCatalogue() {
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

void TResident::CatalogueMayHaveChanged() {
    catalogueWatch_->Poke();
}

bool TResident::CatalogueBusy() const {
    // An open menu (the resident menu with its View submenu, a category box's list) would
    // lose the entries under the pointer, and a modal dialog may hold rows of the catalogue it
    // was opened with (the continuous memo dialog, the category chooser, an input box whose
    // name is checked against it afterwards): the rescan waits until they are closed.
    return QApplication::activePopupWidget() != nullptr ||
           QApplication::activeModalWidget() != nullptr;
}

void TResident::ApplyRescannedCatalogue(CategoryList categories) {
    // The box's category by its file; in continuous memo mode the file the memos go to, which
    // stays the target (with nothing selected, so that each store reports it) until it is
    // listed again.
    const std::filesystem::path selected =
        continuousMode_ ? mainForm_->MemoFilePath() : mainForm_->SelectedCategoryFile();
    categoryList_ = std::move(categories);
    RebuildViewMenu();
    // In continuous memo mode the box follows, but the memos' file stays what it was.
    mainForm_->ShowCatalogue(SelectAfterRescan(categoryList_, selected, continuousMode_),
                             !continuousMode_);
    emit CatalogueChanged();
    conflictMerge_->CatalogueChanged(categoryList_);
}

} // namespace snipcase
