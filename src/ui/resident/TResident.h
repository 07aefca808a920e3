#pragma once

// The resident program: what lives for the whole run. It owns the catalogue and its rescans,
// the tray icon and the resident menu, the hot key, the clipboard watch and the capture of
// where the text came from, the requests of later starts, continuous memo mode, the dialogs
// kept for the run (search, version, continuous memo), the memo list launcher and the
// registration window. The other windows reach it through the host interfaces it implements
// (IReportHost, IMaintenanceHost, IRegistrationHost); nobody reads another window's widgets.
//
// The class is split across files by concern: TResident.cpp (start and end, the catalogue),
// TResidentTray.cpp (tray icon and resident menu), TResidentCapture.cpp (clipboard watch, hot
// key, continuous memo mode), TResidentCatalogue.cpp (the catalogue kept in step with the data
// folder), TResidentReport.cpp (what the memo list window asks), TResidentMaintenance.cpp (the
// options and category maintenance commands).

#include "core/shell/ProgramPaths.h"
#include "core/shell/ShellRules.h"
#include "core/store/Catalogue.h"
#include "platform/Activation.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TReportLauncher.h"
#include "ui/resident/MaintenanceCommands.h"
#include "ui/shell/IRegistrationHost.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QUrl;

namespace snipcase {

class IClipboardSource;
class IHotKeySource;
class ITrayIcon;
class TDesktopServices;
class IDialogs;
class TAutoModeForm;
class TCatalogueWatch;
class TConflictMerge;
class TGrepDataForm;
class TMainForm;
class TMyIniFile;
class TVersionForm;

class TResident final : public QObject,
                        public IReportHost,
                        public IMaintenanceHost,
                        public IRegistrationHost {
    Q_OBJECT

public:
    // Runs the creation sequence: the registration window, the resident menu, the tray icon
    // (not yet shown), the hot key, the clipboard watch, the catalogue and the View submenu,
    // the category box with the last used category, the dialogs kept for the run. settings,
    // desktop and dialogs must outlive the resident program; it uses the desktop services
    // through desktop only, so they may be replaced while it runs.
    TResident(const TProgramPaths& paths, TMyIniFile& settings, TDesktopServices& desktop,
              IDialogs& dialogs, QObject* parent = nullptr);
    // Runs the release sequence: stores the chosen category as LastName, releases the hot key
    // and takes the tray icon down, then the windows go.
    ~TResident() override;

    TResident(const TResident&) = delete;
    TResident& operator=(const TResident&) = delete;

    // Adds the tray icon (after every window exists), also before a tray host is there, and
    // schedules NoTrayCheck. False where the platform has no tray icons.
    bool InitTrayIcon();

    TMainForm& MainForm() const { return *mainForm_; }

    // IResidentHost and IReportHost: what the other windows ask of the resident program.
    IDialogs& Dialogs() override { return dialogs_; }
    TMyIniFile& Settings() override { return settings_; }
    const CategoryList& Categories() const override { return categoryList_; }
    // Rebuilds CategoryList from the data directory.
    void RescanCategories() override;
    void RebuildViewMenu() override;
    // TrayEnabled := enabled, then UpdateTrayIcon.
    void SetTrayEnabled(bool enabled) override;
    const std::string& ReportCategory() const override { return reportCategory_; }
    const std::filesystem::path& ReportFilePath() const override { return reportFilePath_; }
    void SetReportCategory(const Category& category) override;
    void CatalogueMayHaveChanged() override;
    std::optional<Category> ChooseCategory(QWidget* parent, const QString& message,
                                           bool listAll) override;
    bool OpenUrl(const QUrl& url) override;
    TGrepDataForm& GrepDataForm() override { return *GrepDataForm1; }
    TVersionForm& VersionForm() override { return *VersionForm1; }
    std::filesystem::path HelpFile() const override { return paths_.HelpFile; }
    // An append to the file the memo list reads meanwhile is queued and made at the end.
    void ReportReadingStarted(const std::filesystem::path& file) override;
    void ReportReadingEnded() override;

    // IMaintenanceHost.
    QWidget* HostWindow() override;
    std::filesystem::path SelectedCategoryFile() const override;
    void ShowCatalogue(std::optional<std::size_t> row) override;
    void ApplyHotKeyChange(HotKeyChange change, HotKeyCombination combination) override;
    std::optional<QString> DesktopHotKeyTrigger() const override;

    // IRegistrationHost.
    const std::filesystem::path& LogDir() const override { return logDir_; }
    IClipboardSource& Clipboard() override;
    const std::string& SourceTitle() const override { return sourceTitle_; }
    const std::string& SourceUrl() const override { return sourceUrl_; }
    void CategoryCreated() override;
    bool ReadByMemoList(const std::filesystem::path& file) const override;
    void PlayStoreAnimation() override;

    // The rest of the state, for reading.
    const std::vector<QAction*>& ViewMenuItems() const { return viewMenuItems_; }
    bool TrayEnabled() const { return trayEnabled_; }
    bool ClipboardHasText() const { return clipboardHasText_; }
    bool ContinuousMode() const { return continuousMode_; }

    // The continuous memo dialog's OK: the mode on, storing into the category at row of the
    // catalogue (-1: none, so that every store reports it) with subject.
    void StartContinuousMode(int row, const QString& subject);

    // The watch on the data folder that keeps the catalogue in step with it (its settle time
    // is what tests shorten).
    TCatalogueWatch& CatalogueWatch() const { return *catalogueWatch_; }
    // The offer to merge a sync tool's conflict copies as they appear.
    TConflictMerge& ConflictMerge() const { return *conflictMerge_; }

    // Builds the memo list window for a View entry (empty: the entries open nothing).
    void SetReportWindowFactory(TReportWindowFactory factory);
    // The memo list window while one exists, else null.
    QWidget* ReportWindow() const;

    // The resident menu (popped up from the tray) and its items.
    QMenu* PopupMenu1 = nullptr;
    QAction* AutoModeBtn = nullptr;
    QMenu* ViewMenuBtn = nullptr;
    QAction* OptMenuBtn = nullptr;
    QMenu* MenteMenuBtn = nullptr;
    QAction* DeleteMenuBtn = nullptr;
    QAction* RenameMenuBtn = nullptr;
    QAction* PackMenuBtn = nullptr;
    QAction* ExitMenuBtn = nullptr;

    IHotKeySource* HookHotKey1 = nullptr;   // the desktop's hot keys
    ITrayIcon* TrayIcon = nullptr;          // the desktop's tray icon
    TGrepDataForm* GrepDataForm1 = nullptr; // the search dialog, kept for the run
    TVersionForm* VersionForm1 = nullptr;   // the version dialog, kept for the run
    TAutoModeForm* AutoModeForm = nullptr;  // the continuous memo dialog, kept for the run

    void UpdateTrayIcon();
    // Shows tray picture index 0..6 at once.
    void SetTrayIcon(int index);

    // Shared with the store animation: the pause between two pictures.
    static constexpr int StoreFrameMilliseconds = 20;

signals:
    // The catalogue changed under the windows (a rescan of the data folder found it changed,
    // or the registration window made a category): a memo list window follows it.
    void CatalogueChanged();

public slots:
    void DrawClipboardHandler();
    void HookHotKey1HotKey(int index, const TActivation& activation);

    void TrayLeftClicked();
    void TrayDoubleClicked();
    void TrayRightClicked();
    // A later start asked this copy to come forward (over the instance guard).
    void SecondStartHandler();
    // snipcase --register asked (a later start over the instance guard, or this start's own
    // command line): as a press of the hot key, whether or not the hot key or a tray is there.
    void RegisterRequestHandler();
    // Runs once, NoTrayNoticeDelayMs after InitTrayIcon: tells the user how to reach the
    // program when neither a tray host nor the hot key does.
    void NoTrayCheck();

    void PopupMenu1Popup();
    void AutoModeBtnClick();
    void ViewMenuItemClick(QAction* item);
    void OptMenuBtnClick();
    void DeleteMenuBtnClick();
    void RenameMenuBtnClick();
    void PackMenuBtnClick();
    void ExitMenuBtnClick();

private:
    void FormCreate();
    void FormDestroy();
    void CreateResidentMenu();
    void TrayMessageHandler(TrayMouse mouse);
    // TResidentCatalogue.cpp: the watch made, and the catalogue rescanned from the folder taken.
    void WatchCatalogue();
    bool CatalogueBusy() const;
    void ApplyRescannedCatalogue(CategoryList categories);

    TProgramPaths paths_;
    TMyIniFile& settings_;
    TDesktopServices& desktop_;
    IDialogs& dialogs_;

    std::filesystem::path logDir_;
    std::string reportCategory_;
    std::filesystem::path reportFilePath_;
    CategoryList categoryList_;
    std::vector<QAction*> viewMenuItems_;
    bool trayEnabled_ = true;
    bool clipboardHasText_ = false;
    bool continuousMode_ = false;
    std::string sourceTitle_; // CP932, captured at the last clipboard change
    std::string sourceUrl_;   // CP932
    std::unique_ptr<TMainForm> mainForm_;
    TReportLauncher reportLauncher_;
    TMaintenanceCommands maintenance_;
    TCatalogueWatch* catalogueWatch_ = nullptr; // a child object
    TConflictMerge* conflictMerge_ = nullptr;   // a child object
    std::filesystem::path reportReading_;       // the file the memo list's worker reads, if any
};

} // namespace snipcase
