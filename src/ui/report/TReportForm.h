#pragma once

// The memo list window: one category's memos in a grid, the current memo in an editor below,
// the item editing bar with its three fields, the toolbar and the menus. The rules live in
// MemoList, ReportCommands and ReportGeometry; this class holds the controls and wires them.
// It reaches the resident program only through IReportHost.
//
// Split over files by concern: TReportForm.cpp (creation, layout, lifecycle, loading, the
// grid), TReportFormActions.cpp (actions, menus, toolbar, the idle update, the editor's
// popup and wrap), TReportFormMarks.cpp (marks and the mouse in the grid),
// TReportFormColumns.cpp (the grid's column widths), TReportFormSearch.cpp (search,
// narrowing, undo and redo), TReportFormChanges.cpp (delete, copy, move and save of records),
// TReportFormExport.cpp (export, browser, help, version), TReportFormCatalogue.cpp (the
// catalogue changing under the window, the shown file gone), TReportFormScan.cpp (loads and
// searches on a worker thread, with progress and cancel).
//
// Every scan of the category file (the load, the rescans after delete and move, a search)
// runs on a worker (TScanTask) over copies of what it needs, while the grid keeps painting
// from the MemoList; its result is committed on this thread when it ends. Meanwhile the status
// bar shows the progress and a 中止 (stop) button, Escape stops too, and the commands that
// would change the levels or the file are disabled.
//
// The window is built without a Qt parent and is not modal itself: the tray keeps its View
// entries closed while it exists, and the registration window that the hot key brings up
// must take input beside it. Its own dialogs are modal to it alone.

#include "core/report/MemoList.h"
#include "core/report/ReportCommands.h"
#include "core/report/ReportGeometry.h"
#include "core/store/Catalogue.h"
#include "ui/report/IReportHost.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTableView;
class QToolBar;
class QTimer;
class QToolButton;
class QWindow;

namespace snipcase {

class IDialogs;
class TEditor;
class THelpWindow;
class TMyIniFile;
class TReportModel;
class TScanTask;

class TReportForm final : public QMainWindow, public IReportWindow {
    Q_OBJECT

public:
    explicit TReportForm(IReportHost& host);
    ~TReportForm() override;

    // IReportWindow: the category box follows the catalogue; when the shown category's file is
    // gone for good, the window says so once ("分類「NAME」のファイルが見つかりません") and
    // shows an empty list, writing nothing.
    void CatalogueChanged() override;

    TReportForm(const TReportForm&) = delete;
    TReportForm& operator=(const TReportForm&) = delete;

    // Controls, named as the window's design names them.
    QMenu* FileMenu = nullptr;
    QMenu* TidyMenu = nullptr;
    QMenu* SearchMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* Close1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QComboBox* FileCombo = nullptr;
    QToolButton* SortAscToolBtn = nullptr;
    QToolButton* SortDesToolBtn = nullptr;
    QToolButton* WordWrapOffBtn = nullptr;
    QToolButton* WordWrapOnBtn = nullptr;
    QSplitter* MainPanel = nullptr; // the grid, Splitter1 (its handle) and BottomPanel
    QTableView* ReportGrid = nullptr;
    QWidget* BottomPanel = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QLineEdit* SubjectEdit = nullptr;
    QLineEdit* WindowEdit = nullptr;
    QLineEdit* URLEdit = nullptr;
    TEditor* Editor1 = nullptr;
    QLabel* StatusText = nullptr;         // StatusBar1's one panel
    QLabel* ConflictText = nullptr;       // shown while the category has sync conflict copies
    QToolButton* CancelScanBtn = nullptr; // "中止" in the status bar while a scan runs
    // The memo editor's popup menu (TEditorMenu) and its items; the design names it PopupMenu1
    // here, as it names the resident program's tray menu in TResident.
    QMenu* PopupMenu1 = nullptr;
    QAction* ECutBtn1 = nullptr;
    QAction* ECopyBtn1 = nullptr;
    QAction* EPasteBtn1 = nullptr;
    QAction* EUndoBtn1 = nullptr;
    QAction* ERedoBtn1 = nullptr;

    // The actions, indexed by ReportAction.
    QAction* Action(ReportAction action) const {
        return actions_[static_cast<std::size_t>(action)];
    }

    const MemoList& List() const { return list_; }
    TReportModel& Model() const { return *model_; }
    // The grid's current row (1-based); 0 without one.
    int CurrentRow() const;
    // Makes grid row current, as a click or a key would (shows its memo).
    void SetCurrentRow(int row);
    // Selects grid rows first..last as one range, last current.
    void SelectRows(int first, int last);
    // The grid's selected range (top, bottom); the current row alone without a range.
    std::pair<int, int> SelectedRange() const;

    // Handlers.
    void FormActivate();
    void FileComboChange();
    void MainPanelResize();
    void SortAscToolBtnClick();
    void ReportGridSelectCell(int row);
    // A press in the grid: header (sort) or number column (mark). True when handled.
    bool ReportGridMouseDown(int column, int row);
    void HeaderMouseDown(int column);
    void SelectFirstRow();
    void Editor1Resize();
    void PopupMenu1Popup();

    void ActGrepExecute();
    void ActGrep2Execute();
    void ActGrepPrevExecute();
    void ActGrepNextExecute();
    void ActDeleteExecute();
    void ActCopyExecute();
    void ActMoveExecute();
    void ActUpdateRecordExecute();
    void ActAddMarkExecute();
    void ActRemoveMarkExecute();
    void ActNextMarkExecute();
    void ActPrevMarkExecute();
    void ActSaveToTextFileExecute();
    void ActExecBrowserExecute();
    void ActHelpExecute();
    void ActVersionExecute();
    void ActShowTooBar2Execute();
    void ActWordWrapOffExecute();
    void ActWordWrapOnExecute();

    // The idle update of every action's enabled state.
    void UpdateActions();

    // Whether a load or a search runs on the worker now.
    bool ScanRunning() const noexcept { return scanKind_ != ScanKind::None; }
    // Stops the running scan: a search changes nothing, a load leaves the list empty. The
    // status bar says so.
    void CancelScan();
    // The worker of the window's scans (tests pause it through its seam).
    TScanTask& ScanTask() const { return *scanTask_; }

signals:
    // A scan has ended and what it gave is in the list; the grid shows it at its next paint.
    void ScanEnded();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // TReportForm.cpp
    void CreateControls();
    void CreateGrid();
    void CreateBottomPanel();
    void FormCreate();
    void FormDestroy();
    void ApplyPlacement();
    void FitFrame();
    void FillFileCombo();
    void LoadCategory();
    // After a load: the new index shown from row 1, the sort buttons reset, failures told.
    void ShowLoaded(const LoadResult& result);
    // Says in the status bar, beside the load and search states, whether the shown category
    // has conflict copies of a sync tool waiting to be merged.
    void ShowConflictCopies();
    void ShowLoadResult(const LoadResult& result);
    void FocusWindowChanged(QWindow* window);
    bool OwnsWindow(const QWindow* window) const;
    void ClearFields();
    // Runs a handler's work; an error escaping it is reported here, not thrown through Qt.
    void Guard(const std::function<void()>& work);

    // TReportFormColumns.cpp
    // Columns 1..5 from the settings or, where none is stored, from their contents.
    void SetUpColumnWidths(const TMyIniFile& settings);
    // Writes ColWidthN for each column the user resized since the window opened.
    void WriteResizedColumnWidths(TMyIniFile& settings) const;
    // The number column as wide as the highest record number needs (after every load).
    void FitNumberColumn();
    std::array<ColumnNeed, ReportSavedColumns> MeasureColumnNeeds() const;

    // TReportFormActions.cpp
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateEditorMenu();
    QAction* MakeAction(ReportAction action, const char* caption, const char* hint, int picture);
    void Connect(ReportAction action, void (TReportForm::*handler)());

    // TReportFormSearch.cpp
    // The search or narrowing: asks for keywords and starts the scan, or shows what needs no
    // scan. The file that cannot be opened gets its message and no dialog.
    void RunSearch(SearchKind kind);
    // After a search: its outcome in the status bar, the grid and a box.
    void ShowSearchResult(const MemoSearchResult& result);
    // After undo or redo: the level's own order from row 1, the status text cleared.
    void ShowLevel();

    // TReportFormChanges.cpp
    // The category chooser over every category but the shown one; nothing when none picked.
    std::optional<Category> ChooseDestination(const char* message);
    // After a delete or a move: the change's failure told, then the category read again.
    void ShowReloadingChange(const ReloadingChange& result);
    // Sets the status text to the loading text, painted before the work blocks the loop.
    void ShowLoading();

    // TReportFormCatalogue.cpp
    // Whether the shown category's file is missing on disk now.
    bool ShownFileMissing() const;
    // A row whose memo cannot be read because the file is missing: the memo fields empty, and
    // the host asked to look again (it tells CatalogueChanged whether the file is gone).
    void ShowMemoOfMissingFile();
    // The shown file is gone: said once, then the list shows nothing.
    void ShowFileGone();

    // TReportFormScan.cpp
    enum class ScanKind { None, Load, Search };
    // Starts the scan of the pending load (the list is empty meanwhile).
    void BeginLoad();
    void LoadEnded(ScanResult scan);
    void BeginSearch(SearchJob job);
    void SearchEnded(const SearchJob& job, EntrySearchResult found);
    // The window while a scan runs: progress, the stop button, the busy cursor, the commands
    // that would change the list disabled; the host told that the file is being read.
    void BeginScan(ScanKind kind);
    void EndScan();
    // Stops a running scan without its end (before another starts, and at destruction).
    void StopScan();
    void ShowProgress();

    IReportHost& host_;
    IDialogs& dialogs_;
    MemoList list_;
    std::unique_ptr<TReportModel> model_;
    std::array<QAction*, ReportActionCount> actions_{};
    THelpWindow* helpWindow_ = nullptr;
    bool loaded_ = false;        // the first showing has loaded the category
    bool cameFromOther_ = false; // the focus left for another window of the program
    bool destroyed_ = false;
    ColumnWidths shownWidths_{}; // columns 1..5 as the window opened with them
    int numberWidth_ = 0;        // the number column's width as the program last chose it
    WindowBounds placement_;     // the outer frame's bounds to open with
    int savedMemoHeight_ = 0;
    bool placed_ = false;
    bool awaitingFrame_ = false; // the window manager has not framed the window yet
    TScanTask* scanTask_ = nullptr;
    ScanKind scanKind_ = ScanKind::None;
    bool scanCancelled_ = false; // the user stopped the scan that runs
    QTimer* progressTimer_ = nullptr;
};

} // namespace snipcase
