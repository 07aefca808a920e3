#pragma once

// What every window opened from the resident program asks of it: the message boxes, the one
// settings object, the catalogue, the clipboard and the tray's busy state. The memo list
// (IReportHost) and the category maintenance commands (IMaintenanceHost) each add what only they
// need; the resident program implements all three once.

#include "core/store/Catalogue.h"

namespace snipcase {

class IClipboardSource;
class IDialogs;
class TMyIniFile;

class IResidentHost {
public:
    virtual ~IResidentHost() = default;

    virtual IDialogs& Dialogs() = 0;
    // The one settings object.
    virtual TMyIniFile& Settings() = 0;

    // CategoryList: every category with its listed file, in directory order.
    virtual const CategoryList& Categories() const = 0;
    // Rebuild CategoryList from the data directory, and the tray menu's View submenu from it.
    virtual void RescanCategories() = 0;
    virtual void RebuildViewMenu() = 0;

    // The clipboard service the program runs with now.
    virtual IClipboardSource& Clipboard() = 0;

    // Sets TrayEnabled and shows the matching tray picture (UpdateTrayIcon).
    virtual void SetTrayEnabled(bool enabled) = 0;
};

} // namespace snipcase
