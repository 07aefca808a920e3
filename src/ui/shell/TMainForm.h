#pragma once

// The registration window and the shared state of the resident program. The window stays
// hidden while the program sits in the tray; the hot key or a tray click shows it with the
// clipboard text, the title of the window the text came from and the browser address, and OK
// appends the memo to the chosen category's file.
//
// The class is split across files by concern: TMainForm.cpp (creation, layout, release),
// TMainFormTray.cpp (tray icon and resident menu), TMainFormCapture.cpp (clipboard watcher,
// hot key, continuous memo mode), TMainFormRegister.cpp (the registration window's commands),
// MainFormMaintenance.cpp (the options and category maintenance commands), MainFormReport.cpp
// (what the memo list window asks of the resident program), MainFormCatalogue.cpp (the
// catalogue kept in step with the data folder).
//
// The shared state (the catalogue, the category shown in the memo list, the tray flags, the
// settings object owned by main()) is private: the other windows reach it through IReportHost,
// IMaintenanceHost and the accessors below.

#include "core/settings/MyIniFile.h"
#include "core/shell/ProgramPaths.h"
#include "core/shell/ShellRules.h"
#include "core/store/Catalogue.h"
#include "core/store/RecordChanges.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TReportLauncher.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QUrl;

namespace snipcase {

class IClipboardSource;
class IDialogs;
class TAutoModeForm;
class TCatalogueWatch;
class TConflictMerge;
class TEditor;
class TGrepDataForm;
class TVersionForm;
class THookHotKey;
class TTrayIcon;

class TMainForm final : public QDialog, public IReportHost {
    Q_OBJECT

public:
    // Runs the creation sequence: hot key, clipboard watching, the category list, the View
    // submenu, the category box with the last used category, the editor's wrap width.
    // settings, clipboard and dialogs must outlive the window.
    TMainForm(const TProgramPaths& paths, TMyIniFile& settings, IClipboardSource& clipboard,
              IDialogs& dialogs, QWidget* parent = nullptr);
    // Runs the release sequence: stores the chosen category as LastName.
    ~TMainForm() override;

    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // Adds the tray icon (after every window exists), also before a tray host is there, and
    // schedules NoTrayCheck. False where the platform has no tray icons.
    bool InitTrayIcon();

    // IReportHost: what the memo list window asks of the resident program.
    IDialogs& Dialogs() override { return dialogs_; }
    TMyIniFile& Settings() override { return settings_; }
    const CategoryList& Categories() const override { return categoryList_; }
    // Rebuilds CategoryList from the data directory.
    void RescanCategories() override;
    void RebuildViewMenu() override;
    const std::string& ReportCategory() const override { return reportCategory_; }
    const std::filesystem::path& ReportFilePath() const override { return reportFilePath_; }
    void SetReportCategory(const Category& category) override;
    void CatalogueMayHaveChanged() override;
    // TrayEnabled := enabled, then UpdateTrayIcon.
    void SetTrayEnabled(bool enabled) override;
    std::optional<Category> ChooseCategory(QWidget* parent, const QString& message,
                                           bool listAll) override;
    bool OpenUrl(const QUrl& url) override;
    TGrepDataForm& GrepDataForm() override { return *GrepDataForm1; }
    TVersionForm& VersionForm() override { return *VersionForm1; }
    std::filesystem::path HelpFile() const override { return paths_.HelpFile; }
    // An append to the file the memo list reads meanwhile is queued and made at the end.
    void ReportReadingStarted(const std::filesystem::path& file) override;
    void ReportReadingEnded() override;

    // Appends waiting for the memo list's scan to let their file go.
    std::size_t QueuedAppends() const { return queuedAppends_.size(); }

    // The rest of the shared state, for reading.
    const std::filesystem::path& LogDir() const { return logDir_; }
    const std::filesystem::path& MemoFilePath() const { return memoFilePath_; }
    const std::vector<QAction*>& ViewMenuItems() const { return viewMenuItems_; }
    bool TrayEnabled() const { return trayEnabled_; }
    bool ClipboardHasText() const { return clipboardHasText_; }
    bool ContinuousMode() const { return continuousMode_; }
    const std::vector<std::string>& SubjectHistory() const { return subjectHistory_; }

    // The continuous memo dialog's OK: the mode on, storing into the category at row of the
    // catalogue (-1: none, so that every store reports it) with subject. The category box is
    // set by the program, so its change handler does not run.
    void StartContinuousMode(int row, const QString& subject);

    // The watch on the data folder that keeps the catalogue in step with it (its settle time
    // is what tests shorten).
    TCatalogueWatch& CatalogueWatch() const { return *catalogueWatch_; }
    TConflictMerge& ConflictMerge() const { return *conflictMerge_; }

    // Builds the memo list window for a View entry (empty: the entries open nothing).
    void SetReportWindowFactory(TReportWindowFactory factory);
    // The memo list window while one exists, else null.
    QWidget* ReportWindow() const;

    // Controls, named as the window's design names them.
    QLabel* Label4 = nullptr;
    QComboBox* FileCombo = nullptr;
    QPushButton* NewBtn = nullptr;
    QLabel* SubjectLabel = nullptr;
    QComboBox* SubjectCombo = nullptr;
    QPushButton* CopyBtn = nullptr;
    QLabel* WindowLabel = nullptr;
    QLineEdit* WindowEdit = nullptr;
    QLabel* URLLabel = nullptr;
    QLineEdit* URLEdit = nullptr;
    QLabel* MemoLabel = nullptr;
    TEditor* Editor1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QAction* ActCopy = nullptr;

    // The resident menu and its items.
    QMenu* PopupMenu1 = nullptr;
    QAction* AutoModeBtn = nullptr;
    QMenu* ViewMenuBtn = nullptr;
    QAction* OptMenuBtn = nullptr;
    QMenu* MenteMenuBtn = nullptr;
    QAction* DeleteMenuBtn = nullptr;
    QAction* RenameMenuBtn = nullptr;
    QAction* PackMenuBtn = nullptr;
    QAction* ExitMenuBtn = nullptr;

    // The memo editor's popup menu and its items.
    QMenu* PopupMenu2 = nullptr;
    QAction* ECutBtn = nullptr;
    QAction* ECopyBtn = nullptr;
    QAction* EPasteBtn = nullptr;
    QAction* EUndoBtn = nullptr;
    QAction* ERedoBtn = nullptr;
    QAction* WardWrapOffBtn = nullptr;
    QAction* WardWrapOnBtn = nullptr;

    THookHotKey* HookHotKey1 = nullptr;
    TTrayIcon* TrayIcon = nullptr;
    TGrepDataForm* GrepDataForm1 = nullptr; // the search dialog, owned by this window
    TVersionForm* VersionForm1 = nullptr;   // the version dialog, owned by this window
    TAutoModeForm* AutoModeForm = nullptr;

    // The selected category's name (CP932), empty without a selection.
    std::string SelectedCategoryName() const;
    // The selected category's listed file, empty without a selection.
    std::filesystem::path SelectedCategoryFile() const;
    // The file of the category at index of CategoryList; LogDir + ".Log" for no category.
    std::filesystem::path CategoryFilePath(int index) const;
    // Puts CategoryList into a combo box (names shown as UTF-8).
    void FillCategoryCombo(QComboBox* combo) const;

    void UpdateTrayIcon();
    // Shows tray picture index 0..6 at once.
    void SetTrayIcon(int index);

    // Shared with the store animation: the pause between two pictures.
    static constexpr int StoreFrameMilliseconds = 20;

public slots:
    void ShowRegistrationWindow();
    void FileComboChange();
    // sender is null when continuous memo mode stores.
    void OKBtnClick();
    void CancelBtnClick();
    void NewBtnClick();
    void ActCopyUpdate();
    void ActCopyExecute();

    void DrawClipboardHandler();
    void HookHotKey1HotKey(int index);

    void TrayLeftClicked();
    void TrayDoubleClicked();
    void TrayRightClicked();
    // A later start asked this copy to come forward (over the instance guard).
    void SecondStartHandler();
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

    void PopupMenu2Popup();
    void WardWrapOffBtnClick();
    void WardWrapOnBtnClick();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void FormDestroy();
    void CreateControls();
    void CreateResidentMenu();
    void CreateEditorMenu();
    void SelectLastCategory();
    void FormHide();
    // ShowRegistrationWindow for the user action at X server time userTime (0: none known).
    void ShowRegistrationWindowAt(std::uint32_t userTime);
    void TrayMessageHandler(TrayMouse mouse);
    void ContinuousAppend();
    // MainFormCatalogue.cpp: the watch made, and the catalogue rescanned from the folder taken.
    void WatchCatalogue();
    bool CatalogueBusy() const;
    void ApplyRescannedCatalogue(CategoryList categories);
    enum class StoreOutcome { Stored, Queued, Failed };
    // OK's work: Failed when nothing was stored (no category, or the file failed); Queued when
    // the memo list's own scan holds the file, so the append is made when the scan ends.
    StoreOutcome StoreMemo();
    // A memo built and waiting for the memo list's scan (TMainFormRegister.cpp).
    struct QueuedAppend {
        std::filesystem::path File;
        std::string Record;
        std::string Subject;
        std::string Text;    // the memo's text, for continuous mode's repeat check
        bool FromOk = false; // the registration window waits for it (else continuous mode)
    };
    // Appends or queues; false when the append failed (the message is up to the caller).
    bool AppendOrQueue(const QueuedAppend& append, ChangeResult& result);
    void StoreDone(const QueuedAppend& append, const ChangeResult& result);
    void FlushQueuedAppends();
    bool ReadByMemoList(const std::filesystem::path& file) const;
    void SetOkWaiting(bool waiting);
    void PlayStoreAnimation();

    TProgramPaths paths_;
    TMyIniFile& settings_;
    IClipboardSource& clipboard_;
    IDialogs& dialogs_;

    std::filesystem::path logDir_;
    std::filesystem::path memoFilePath_;
    std::string reportCategory_;
    std::filesystem::path reportFilePath_;
    CategoryList categoryList_;
    std::vector<QAction*> viewMenuItems_;
    bool trayEnabled_ = true;
    bool clipboardHasText_ = false;
    bool continuousMode_ = false;
    std::string lastAutoText_;
    std::vector<std::string> subjectHistory_;
    std::string sourceTitle_; // CP932, captured at the last clipboard change
    std::string sourceUrl_;   // CP932
    TReportLauncher reportLauncher_;
    TCatalogueWatch* catalogueWatch_ = nullptr; // a child object
    TConflictMerge* conflictMerge_ = nullptr;   // a child object
    std::filesystem::path reportReading_;       // the file the memo list's worker reads, if any
    std::vector<QueuedAppend> queuedAppends_;
    bool okWaiting_ = false; // OK's memo is queued; the window waits with the hourglass
};

} // namespace snipcase
