#pragma once

// What the memo list window needs of the resident program: the catalogue, the settings object,
// the message boxes, the category chooser, the desktop, and the state it shares with the tray
// menu. The resident program (TResident) implements it; window tests give a fake.
//
// The window addresses its category by the listed file (ReportFilePath), never by a path built
// from the name: a file may end in ".log", and two files may show the same name.

#include "core/store/Catalogue.h"
#include "ui/host/IResidentHost.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

class QUrl;
class QWidget;

namespace snipcase {

class TGrepDataForm;
class TVersionForm;

// The settings object (IResidentHost::Settings) also keeps the window's geometry, column
// widths and export folder.
class IReportHost : public virtual IResidentHost {
public:
    // A file the window reads was found missing: the host looks at the data folder again once
    // a sync tool would have renamed its new copy into place, and tells the window (through
    // IReportWindow) whether the file is gone.
    virtual void CatalogueMayHaveChanged() {}

    // The category the memo list shows: its name (CP932) and its listed file, set together
    // from one catalogue entry.
    virtual const std::string& ReportCategory() const = 0;
    virtual const std::filesystem::path& ReportFilePath() const = 0;
    virtual void SetReportCategory(const Category& category) = 0;

    // The category chooser with message as its message line, over every category (listAll)
    // or every category but the shown one (ReportFilePath). Modal to parent only, so that the
    // registration window brought up by the hot key still takes input. Nothing when the user
    // picked nothing.
    virtual std::optional<Category> ChooseCategory(QWidget* parent, const QString& message,
                                                   bool listAll) = 0;

    // The search dialog, created once at start-up and kept for the run, so that its keyword
    // history and slider position last from one memo list window to the next.
    virtual TGrepDataForm& GrepDataForm() = 0;
    // The version dialog, created once at start-up likewise.
    virtual TVersionForm& VersionForm() = 0;

    // Opens an address or a file with the program the desktop associates with it, never
    // through a shell. False when the desktop could not open it.
    virtual bool OpenUrl(const QUrl& url) = 0;

    // The memo list reads file on a worker thread from ReportReadingStarted until
    // ReportReadingEnded (a load or a search), holding its shared lock meanwhile: an append
    // of the program's own to that file waits for the end instead of failing on the lock.
    virtual void ReportReadingStarted(const std::filesystem::path& file) { (void)file; }
    virtual void ReportReadingEnded() {}

    // The help document the Help command shows: a file (installed with the program, or put
    // beside it); when it is missing or empty the copy compiled into the program is shown.
    virtual std::filesystem::path HelpFile() const { return {}; }
};

// What the resident program tells the memo list window; the window the factory builds
// implements it.
class IReportWindow {
public:
    virtual ~IReportWindow() = default;
    // The catalogue (IReportHost::Categories) changed under the window, because the data folder
    // changed: the category box follows it, and a shown file that is gone for good is said once
    // and the list emptied.
    virtual void CatalogueChanged() = 0;
};

} // namespace snipcase
