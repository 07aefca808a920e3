// The resident menu's options and category maintenance commands: TMaintenanceCommands holds
// their logic and tests; the resident program is its host.

#include "platform/HotKeySource.h"
#include "ui/resident/TResident.h"
#include "ui/shell/TMainForm.h"

namespace snipcase {

QWidget* TResident::HostWindow() {
    return mainForm_.get();
}

std::filesystem::path TResident::SelectedCategoryFile() const {
    return mainForm_->SelectedCategoryFile();
}

void TResident::ShowCatalogue(std::optional<std::size_t> row) {
    mainForm_->ShowCatalogue(row, true);
}

// The results of the hot key calls are not examined: a refused key stays silent.
std::optional<QString> TResident::DesktopHotKeyTrigger() const {
    return HookHotKey1->DesktopTrigger();
}

void TResident::ApplyHotKeyChange(HotKeyChange change, HotKeyCombination combination) {
    switch (change) {
    case HotKeyChange::Add:
        HookHotKey1->AddHotKey(1, combination);
        break;
    case HotKeyChange::Remove:
        HookHotKey1->RemoveHotKey(1);
        break;
    case HotKeyChange::Replace:
        HookHotKey1->ReplaceHotKey(1, combination);
        break;
    case HotKeyChange::None:
        break;
    }
}

void TResident::OptMenuBtnClick() {
    maintenance_.OptMenuBtnClick();
}
void TResident::DeleteMenuBtnClick() {
    maintenance_.DeleteMenuBtnClick();
}
void TResident::RenameMenuBtnClick() {
    maintenance_.RenameMenuBtnClick();
}
void TResident::PackMenuBtnClick() {
    maintenance_.PackMenuBtnClick();
}

} // namespace snipcase
