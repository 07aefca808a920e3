#pragma once

// The tray menu's settings command and its category maintenance commands (delete, rename,
// compact), kept apart from the resident program so that they can be driven in tests through a
// small host interface. The resident program implements the host and forwards its menu items'
// clicks here.

#include "core/settings/HotKey.h"
#include "core/settings/HotKeyChange.h"
#include "core/store/Catalogue.h"
#include "core/store/CategorySelection.h"
#include "ui/host/IResidentHost.h"

#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

namespace snipcase {

class TSetOptionsForm;

// What these commands need of the resident shell.
class IMaintenanceHost : public virtual IResidentHost {
public:
    // The window that owns the dialogs (the registration window, usually hidden).
    virtual QWidget* HostWindow() = 0;
    // The category chosen in the registration window's box (its listed file; empty without
    // one), and the box refilled from the catalogue with row chosen (none: nothing), its change
    // handler run once for the final choice.
    virtual std::filesystem::path SelectedCategoryFile() const = 0;
    virtual void ShowCatalogue(std::optional<std::size_t> row) = 0;
    // Registers, unregisters or re-registers hot key id 1 (HookHotKey1) as change says.
    virtual void ApplyHotKeyChange(HotKeyChange change, HotKeyCombination combination) = 0;
    // Where the desktop decides the hot key: the trigger it reported (empty: not yet); nullopt
    // where the settings' combination is the key.
    virtual std::optional<QString> DesktopHotKeyTrigger() const = 0;
};

// The hot key settings as they stand now.
HotKeyState CurrentHotKeyState(const TMyIniFile& settings);

class TMaintenanceCommands final {
public:
    explicit TMaintenanceCommands(IMaintenanceHost& host);

    TMaintenanceCommands(const TMaintenanceCommands&) = delete;
    TMaintenanceCommands& operator=(const TMaintenanceCommands&) = delete;

    // "設定(&O)": the options dialog, then the hot key brought in line with the settings.
    void OptMenuBtnClick();
    // "分類の削除(&D)", "分類名の変更(&R)", "分類ファイルの最適化(&P)".
    void DeleteMenuBtnClick();
    void RenameMenuBtnClick();
    void PackMenuBtnClick();

    // The options dialog, created on first use and kept (it reloads itself at every showing).
    TSetOptionsForm& OptionsForm();

private:
    // The category chooser with every category, bracketed by TrayEnabled false and true;
    // nothing when no category was picked.
    std::optional<Category> ChooseCategory(const QString& message);
    // Rebuilds the catalogue, the View submenu and the category box after a deletion or a
    // renaming, keeping the box's category (by its file) where it still exists.
    void RefreshCatalogue(const std::optional<CategoryRenaming>& renaming);

    IMaintenanceHost& host_;
    TSetOptionsForm* optionsForm_ = nullptr; // owned by the host window
};

} // namespace snipcase
