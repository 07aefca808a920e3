#include "ui/report/TReportForm.h"

#include "core/report/ReportGeometry.h"
#include "core/settings/MyIniFile.h"
#include "core/store/Catalogue.h"
#include "core/store/CategoryScanner.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/QtCp932.h"
#include "platform/TrayPictures.h"
#include "ui/editor/TEditor.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TReportGridDelegate.h"
#include "ui/report/TReportModel.h"
#include "ui/report/TScanTask.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace snipcase {

namespace {

constexpr int FontPixels = 12;
constexpr int RowHeight = 14;
constexpr int SplitterWidth = 3;

// The label of the item editing bar: the bar's rows are 19 pixels high.
QLabel* BarLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setFixedHeight(19);
    return label;
}

} // namespace

TReportForm::TReportForm(IReportHost& host)
    : QMainWindow(nullptr), host_(host), dialogs_(host.Dialogs()) {
    setWindowTitle(QString::fromUtf8("Snipcase - メモ一覧"));
    setWindowIcon(MainIcon());
    QFont font = ProportionalGothicFont();
    font.setPixelSize(FontPixels);
    setFont(font);
    // No dock areas to move toolbars into, and no menu to hide them.
    setContextMenuPolicy(Qt::NoContextMenu);
    model_ = std::make_unique<TReportModel>(list_);
    // Scans run on the worker (TReportFormScan.cpp); the list only empties at a load.
    list_.SetDeferredLoads(true);
    scanTask_ = new TScanTask(this);
    CreateControls();
    FormCreate();
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* window) { Guard([&] { FocusWindowChanged(window); }); });
    // The idle update: whenever the event loop is about to wait for input.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (isVisible())
                Guard([this] { UpdateActions(); });
        });
}

TReportForm::~TReportForm() {
    // A scan still running is stopped and its thread joined before anything goes.
    StopScan();
    Guard([this] { FormDestroy(); });
    // The view goes before the model it shows. While it is destroyed it is no longer a table
    // view, yet its viewports and its parent still send events through eventFilter, which must
    // not ask it for its header then.
    delete std::exchange(ReportGrid, nullptr);
}

void TReportForm::Guard(const std::function<void()>& work) {
    // The boxes that the list's handlers raise are its own: coming back from one must not
    // count as coming back from another window of the program (which reloads).
    const TDialogOwner owner(dialogs_, this);
    (void)CatchAtSlot(work);
}

void TReportForm::CreateControls() {
    CreateActions();
    CreateMenus();
    CreateToolBar();
    MainPanel = new QSplitter(Qt::Vertical, this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setChildrenCollapsible(false);
    MainPanel->setHandleWidth(SplitterWidth);
    CreateGrid();
    CreateBottomPanel();
    MainPanel->addWidget(ReportGrid);
    MainPanel->addWidget(BottomPanel);
    // Resizing the window changes only the grid; the splitter moves the border.
    MainPanel->setStretchFactor(0, 1);
    MainPanel->setStretchFactor(1, 0);
    MainPanel->installEventFilter(this);
    setCentralWidget(MainPanel);
    StatusText = new QLabel(this);
    statusBar()->addWidget(StatusText, 1);
    ConflictText = new QLabel(this);
    ConflictText->setObjectName(QStringLiteral("ConflictText"));
    ConflictText->hide();
    statusBar()->addPermanentWidget(ConflictText);
    CancelScanBtn = new QToolButton(this);
    CancelScanBtn->setObjectName(QStringLiteral("CancelScanBtn"));
    CancelScanBtn->setText(QString::fromUtf8("中止"));
    CancelScanBtn->setAutoRaise(true);
    CancelScanBtn->setFocusPolicy(Qt::NoFocus);
    CancelScanBtn->hide();
    statusBar()->addPermanentWidget(CancelScanBtn);
    connect(CancelScanBtn, &QToolButton::clicked, this,
            [this] { Guard([this] { CancelScan(); }); });
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
    statusBar()->setSizeGripEnabled(true);
    CreateEditorMenu();
}

void TReportForm::CreateGrid() {
    ReportGrid = new QTableView(this);
    ReportGrid->setObjectName(QStringLiteral("ReportGrid"));
    ReportGrid->setModel(model_.get());
    ReportGrid->setItemDelegateForColumn(NoColumn, new TReportGridDelegate(ReportGrid));
    ReportGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One range of consecutive rows; no Ctrl-click sets of rows.
    ReportGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ReportGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReportGrid->setShowGrid(true);
    ReportGrid->setWordWrap(false);
    ReportGrid->setTextElideMode(Qt::ElideNone);
    ReportGrid->setCornerButtonEnabled(false);
    ReportGrid->setTabKeyNavigation(false);
    QHeaderView* rows = ReportGrid->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(RowHeight);
    rows->setDefaultSectionSize(RowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = ReportGrid->horizontalHeader();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setSectionsClickable(false); // a press of any button sorts (eventFilter)
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(RowHeight + 4);
    header->viewport()->installEventFilter(this);
    ReportGrid->viewport()->installEventFilter(this);
    // Every load, search, undo and redo resets the model; a load may bring a higher number.
    connect(model_.get(), &QAbstractItemModel::modelReset, this,
            [this] { Guard([this] { FitNumberColumn(); }); });
    connect(ReportGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    Guard([&] { ReportGridSelectCell(current.row() + 1); });
            });
}

void TReportForm::CreateBottomPanel() {
    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto* layout = new QVBoxLayout(BottomPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar2 = new QToolBar(BottomPanel);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* rows = new QWidget(ToolBar2);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    auto* row1 = new QWidget(rows);
    auto* row1Layout = new QHBoxLayout(row1);
    row1Layout->setContentsMargins(0, 0, 0, 0);
    row1Layout->setSpacing(0);
    SubjectEdit = new QLineEdit(row1);
    SubjectEdit->setFixedSize(209, 19);
    row1Layout->addWidget(BarLabel(" Subject", row1));
    row1Layout->addWidget(SubjectEdit);
    row1Layout->addStretch(1);
    auto* row2 = new QWidget(rows);
    auto* row2Layout = new QHBoxLayout(row2);
    row2Layout->setContentsMargins(0, 0, 0, 0);
    row2Layout->setSpacing(0);
    WindowEdit = new QLineEdit(row2);
    WindowEdit->setFixedSize(173, 19);
    URLEdit = new QLineEdit(row2);
    URLEdit->setFixedSize(173, 19);
    auto* separator = new QFrame(row2);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedWidth(8);
    row2Layout->addWidget(BarLabel(" Window", row2));
    row2Layout->addWidget(WindowEdit);
    row2Layout->addWidget(separator);
    row2Layout->addWidget(BarLabel(" URL", row2));
    row2Layout->addWidget(URLEdit);
    row2Layout->addStretch(1);
    rowsLayout->addWidget(row1);
    rowsLayout->addWidget(row2);
    ToolBar2->addWidget(rows);
    layout->addWidget(ToolBar2);

    Editor1 = new TEditor(BottomPanel);
    QFont editorFont = FixedGothicFont();
    editorFont.setPixelSize(FontPixels);
    Editor1->setFont(editorFont);
    Editor1->installEventFilter(this);
    // A small saved height is kept as it is (the splitter would use the editor's size hint).
    Editor1->setMinimumHeight(1);
    BottomPanel->setMinimumHeight(1);
    layout->addWidget(Editor1, 1);
}

void TReportForm::FormCreate() {
    TMyIniFile& settings = host_.Settings();
    SetUpColumnWidths(settings);
    Action(ReportAction::ShowTooBar2)->setChecked(false);
    ToolBar2->hide();

    const WindowBounds saved{settings.Left(), settings.Top(), settings.Width(), settings.Height()};
    QRect desktop(0, 0, 1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        desktop = screen->availableGeometry();
    placement_ =
        RestoreReportPlacement(saved, {desktop.x(), desktop.y(), desktop.width(), desktop.height()})
            .Bounds;
    savedMemoHeight_ = settings.MemoHeight();
    move(placement_.Left, placement_.Top);
    resize(placement_.Width, placement_.Height);

    WordWrapOffBtn->setChecked(true);
    Editor1->SetWordWrap(false);
}

void TReportForm::FormDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    TMyIniFile& settings = host_.Settings();
    const QRect frame = frameGeometry();
    ThrowIfFailed(settings.SetLeft(frame.x()));
    ThrowIfFailed(settings.SetTop(frame.y()));
    ThrowIfFailed(settings.SetWidth(frame.width()));
    ThrowIfFailed(settings.SetHeight(frame.height()));
    ThrowIfFailed(settings.SetMemoHeight(Editor1->height()));
    WriteResizedColumnWidths(settings);
}

// The saved bounds are the outer frame's: the client size is the outer size less the frame,
// which is known once the window is shown. The editor's height rule then uses the client
// height below the menu bar.
void TReportForm::ApplyPlacement() {
    FitFrame();
    if (QLayout* outer = layout())
        outer->activate();
    const int clientHeight = height() - menuBar()->height();
    const int editorHeight = InitialEditorHeight(clientHeight, savedMemoHeight_);
    // The bar is hidden: the editor's height is the bottom panel's; the grid takes the rest.
    MainPanel->setSizes(
        {std::max(1, MainPanel->height() - MainPanel->handleWidth() - editorHeight), editorHeight});
}

// Sets the client geometry so that the outer frame has the placement's bounds. Under X11 the
// window manager's frame becomes known only after the window is mapped; until then the
// frame counts as nothing, and the first move or resize that shows a frame fits it again
// (else every opening would grow the window by its frame).
void TReportForm::FitFrame() {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    awaitingFrame_ = frame == client;
    setGeometry(placement_.Left + (client.x() - frame.x()),
                placement_.Top + (client.y() - frame.y()),
                placement_.Width - (frame.width() - client.width()),
                placement_.Height - (frame.height() - client.height()));
}

bool TReportForm::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    if (awaitingFrame_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry() != geometry())
        FitFrame();
    return result;
}

void TReportForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!placed_) {
        placed_ = true;
        ApplyPlacement();
    }
    if (loaded_)
        return;
    loaded_ = true;
    // Loaded once at the first showing, whether or not the window manager activates the
    // window; later activations reload only after another window of the program.
    QTimer::singleShot(0, this, [this] { Guard([this] { FormActivate(); }); });
}

void TReportForm::closeEvent(QCloseEvent* event) {
    event->accept();
    QMainWindow::closeEvent(event);
}

void TReportForm::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the list; it stops a scan that runs.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (ScanRunning())
            Guard([this] { CancelScan(); });
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TReportForm::OwnsWindow(const QWindow* window) const {
    for (const QWindow* w = window; w != nullptr; w = w->transientParent())
        if (w == windowHandle())
            return true;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget == this || isAncestorOf(widget);
    return false;
}

void TReportForm::FocusWindowChanged(QWindow* window) {
    if (window == nullptr)
        return; // another application, or nothing: no reason to reload on return
    if (window == windowHandle()) {
        if (std::exchange(cameFromOther_, false) && list_.File() != std::filesystem::path())
            FormActivate();
        return;
    }
    cameFromOther_ = !OwnsWindow(window);
}

void TReportForm::FillFileCombo() {
    const QSignalBlocker blocker(FileCombo);
    FileCombo->clear();
    const CategoryList& categories = host_.Categories();
    int shown = -1;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        FileCombo->addItem(QString::fromStdString(CategoryDisplayName(categories[i].Name)));
        if (shown < 0 && categories[i].File == host_.ReportFilePath())
            shown = static_cast<int>(i);
    }
    FileCombo->setCurrentIndex(shown);
}

void TReportForm::FormActivate() {
    FillFileCombo();
    LoadCategory();
}

void TReportForm::FileComboChange() {
    const int row = FileCombo->currentIndex();
    const CategoryList& categories = host_.Categories();
    if (row < 0 || static_cast<std::size_t>(row) >= categories.size())
        return;
    host_.SetReportCategory(categories[static_cast<std::size_t>(row)]);
    LoadCategory();
}

void TReportForm::LoadCategory() {
    const LoadResult result = list_.Load(host_.ReportCategory(), host_.ReportFilePath());
    if (result.Outcome == LoadOutcome::Pending)
        BeginLoad();
    else
        ShowLoaded(result);
}

void TReportForm::ShowLoaded(const LoadResult& result) {
    model_->Reset();
    SortAscToolBtn->setChecked(false);
    SortDesToolBtn->setChecked(true);
    StatusText->setText(QString::fromUtf8(
        result.Outcome == LoadOutcome::Cancelled ? "読み込みを中止しました" : "完了"));
    ShowConflictCopies();
    ShowLoadResult(result);
    SelectFirstRow();
}

void TReportForm::ShowLoadResult(const LoadResult& result) {
    if (result.Outcome == LoadOutcome::Records)
        return;
    Editor1->ClearLines();
    Editor1->SetModified(false);
    if (result.Outcome == LoadOutcome::NoRecords || result.Outcome == LoadOutcome::Cancelled)
        ClearFields();
    if (!result.Message.empty())
        dialogs_.Error(QString::fromStdString(result.Message));
}

void TReportForm::ClearFields() {
    for (QLineEdit* edit : {SubjectEdit, WindowEdit, URLEdit}) {
        edit->clear();
        edit->setModified(false);
    }
}

int TReportForm::CurrentRow() const {
    const QModelIndex current = ReportGrid->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void TReportForm::SetCurrentRow(int row) {
    if (row < 1 || row > model_->rowCount())
        return;
    ReportGrid->setCurrentIndex(
        model_->index(row - 1, std::max(0, ReportGrid->currentIndex().column())));
}

void TReportForm::SelectRows(int first, int last) {
    if (first < 1 || last < 1 || first > model_->rowCount() || last > model_->rowCount())
        return;
    QItemSelectionModel* selection = ReportGrid->selectionModel();
    const QItemSelection range(model_->index(std::min(first, last) - 1, 0),
                               model_->index(std::max(first, last) - 1, ReportColumnCount - 1));
    selection->setCurrentIndex(model_->index(last - 1, 0), QItemSelectionModel::NoUpdate);
    selection->select(range, QItemSelectionModel::ClearAndSelect);
}

std::pair<int, int> TReportForm::SelectedRange() const {
    const QModelIndexList rows = ReportGrid->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        const int current = CurrentRow();
        return {current, current};
    }
    int top = rows.front().row();
    int bottom = top;
    for (const QModelIndex& index : rows) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
    }
    return {top + 1, bottom + 1};
}

void TReportForm::ReportGridSelectCell(int row) {
    if (list_.ListEmpty())
        return;
    const std::optional<ReportRecordView> record = list_.RecordAt(row);
    if (!record)
        return;
    std::string body;
    if (record->EndPos > record->BodyPos) {
        const RangeResult read = ReadRecordRange(list_.File(), record->BodyPos, record->EndPos);
        if (!read.Ok && ShownFileMissing()) {
            ShowMemoOfMissingFile(); // no I/O error at every row: the catalogue tells
            return;
        }
        if (!read.Ok) {
            dialogs_.Error(QString::fromStdString(read.Message));
            return;
        }
        if (static_cast<std::int64_t>(read.Bytes.size()) != record->EndPos - record->BodyPos) {
            dialogs_.Error(QString::fromUtf8("%1 のメモを読み切れませんでした。"
                                             "ファイルが読み込み後に変更されています。")
                               .arg(QString::fromStdString(list_.File().string())));
            return;
        }
        body = read.Bytes;
    }
    Editor1->SetTextCp932(body);
    Editor1->ScrollToTopLeft();
    SubjectEdit->setText(FromCp932(record->Subject));
    WindowEdit->setText(FromCp932(record->Window));
    URLEdit->setText(FromCp932(record->URL));
    for (QLineEdit* edit : {SubjectEdit, WindowEdit, URLEdit})
        edit->setModified(false);
    Editor1->SetModified(false);
}

void TReportForm::SelectFirstRow() {
    if (model_->rowCount() >= 1) {
        ReportGrid->setCurrentIndex(model_->index(0, 0));
        ReportGrid->scrollToTop();
        ReportGridSelectCell(1);
    }
    ReportGrid->viewport()->update();
}

void TReportForm::SortAscToolBtnClick() {
    if (ScanRunning())
        return; // the level's order is the search's source
    list_.SetDirection(SortAscToolBtn->isChecked() ? 1 : -1);
    model_->SortChanged();
    SelectFirstRow();
}

void TReportForm::HeaderMouseDown(int column) {
    if (ScanRunning() || !list_.Sort(column))
        return;
    model_->SortChanged();
    SelectFirstRow();
}

void TReportForm::MainPanelResize() {
    const QList<int> sizes = MainPanel->sizes();
    if (sizes.size() != 2)
        return;
    const int client = MainPanel->height();
    const int bottom = BottomPaneHeight(sizes[1], client);
    if (bottom != sizes[1])
        MainPanel->setSizes({client - bottom - MainPanel->handleWidth(), bottom});
}

void TReportForm::Editor1Resize() {
    Editor1->FitWrapWidth();
}

} // namespace snipcase
