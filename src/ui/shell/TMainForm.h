#pragma once

// The registration window and the shared state of the resident program. The window stays
// hidden while the program sits in the tray; the hot key or a tray click shows it with the
// clipboard text, the title of the window the text came from and the browser address, and OK
// appends the memo to the chosen category's file.
//
// The class is split across files by concern: TMainForm.cpp (creation, layout, release),
// TMainFormTray.cpp (tray icon and resident menu), TMainFormCapture.cpp (clipboard watcher,
// hot key, continuous memo mode), TMainFormRegister.cpp (the registration window's commands).

#include "core/settings/MyIniFile.h"
#include "core/shell/ProgramPaths.h"
#include "core/store/Catalogue.h"
#include "ui/shell/ShellRules.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace snipcase {

class IClipboardSource;
class IDialogs;
class TAutoModeForm;
class TEditor;
class THookHotKey;
class TTrayIcon;

class TMainForm final : public QDialog {
    Q_OBJECT

public:
    // Runs the creation sequence: settings, hot key, clipboard watching, the category list,
    // the View submenu, the category box with the last used category, the editor's wrap width.
    // clipboard and dialogs must outlive the window.
    TMainForm(const TProgramPaths& paths, IClipboardSource& clipboard, IDialogs& dialogs,
              QWidget* parent = nullptr);
    // Runs the release sequence: stores the chosen category as LastName.
    ~TMainForm() override;

    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // Adds the tray icon (after every window exists), also before a tray host is there, and
    // schedules NoTrayCheck. False where the platform has no tray icons.
    bool InitTrayIcon();

    // Shared state of the resident program (read and written by the other windows).
    std::filesystem::path LogDir;
    std::filesystem::path MemoFilePath;
    std::string ReportCategory;
    std::filesystem::path ReportFilePath;
    ::snipcase::CategoryList CategoryList;
    std::vector<QAction*> ViewMenuItems;
    std::unique_ptr<TMyIniFile> Settings;
    bool TrayEnabled = true;
    bool ClipboardHasText = false;
    bool ContinuousMode = false;
    std::string LastAutoText;
    std::vector<std::string> SubjectHistory;
    std::string SourceTitle; // CP932, captured at the last clipboard change
    std::string SourceUrl;   // CP932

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
    TAutoModeForm* AutoModeForm = nullptr;

    // The selected category's name (CP932), empty without a selection.
    std::string SelectedCategoryName() const;
    // The selected category's listed file, empty without a selection.
    std::filesystem::path SelectedCategoryFile() const;
    // The file of the category at index of CategoryList; LogDir + ".Log" for no category.
    std::filesystem::path CategoryFilePath(int index) const;
    // Puts CategoryList into a combo box (names shown as UTF-8).
    void FillCategoryCombo(QComboBox* combo) const;

    // Rebuilds CategoryList from the data directory.
    void RescanCategories();
    void RebuildViewMenu();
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
    // OK's work: false when nothing was stored (no category, or the file failed).
    bool StoreMemo();
    void PlayStoreAnimation();
    void ShowReportWindow();

    TProgramPaths paths_;
    IClipboardSource& clipboard_;
    IDialogs& dialogs_;
};

} // namespace snipcase
