#include "ui/shell/TMainForm.h"

#include "core/store/Catalogue.h"
#include "platform/Application.h"
#include "platform/ClipboardSource.h"
#include "platform/Desktop.h"
#include "platform/HookHotKey.h"
#include "platform/QtCp932.h"
#include "platform/TrayIcon.h"
#include "ui/editor/TEditor.h"
#include "ui/report/TVersionForm.h"
#include "ui/search/TGrepDataForm.h"
#include "ui/shell/TAutoModeForm.h"
#include "ui/widgets/LabelFit.h"

#include <QAction>
#include <QComboBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace snipcase {

namespace {

constexpr int FormClientWidth = 483;
constexpr int FormClientHeight = 323;
constexpr int FormLeft = 325;
constexpr int FormTop = 218;
constexpr int FontPixels = 12;

// A label is placed by its top-left corner; FitLabel sizes it to its caption in the window's
// font, within the room its control leaves.
QLabel* MakeLabel(QWidget* parent, const char* caption, QWidget* buddy, QPoint at) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setBuddy(buddy);
    FitLabel(*label, at);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* caption, QRect place) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TMainForm::TMainForm(const TProgramPaths& paths, TMyIniFile& settings, IClipboardSource& clipboard,
                     IDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      paths_(paths), settings_(settings), clipboard_(clipboard), dialogs_(dialogs),
      reportLauncher_(*this) {
    setWindowTitle(QString::fromUtf8("Snipcase - メモの登録"));
    QFont font = ProportionalGothicFont();
    font.setPixelSize(FontPixels);
    setFont(font);
    FixWindowSize(*this, {FormClientWidth, FormClientHeight});
    move(FormLeft, FormTop);
    CreateControls();
    CreateEditorMenu();
    CreateResidentMenu();
    FormCreate();
    // The dialogs that live for the whole run, in their start-up order: the options dialog
    // (built on first use by the maintenance commands), the search dialog, the version dialog,
    // then the continuous memo dialog.
    GrepDataForm1 = new TGrepDataForm(this);
    VersionForm1 = new TVersionForm(this);
    AutoModeForm = new TAutoModeForm(*this, this);
}

TMainForm::~TMainForm() {
    FormDestroy();
}

void TMainForm::CreateControls() {
    FileCombo = new QComboBox(this);
    FileCombo->setEditable(false);
    FileCombo->setGeometry(72, 4, 285, 20);
    Label4 = MakeLabel(this, "分類(&C):", FileCombo, {8, 8});
    NewBtn = MakeButton(this, "新たな分類を作成(&N)", {360, 4, 121, 21});
    FitButton(*NewBtn, *FileCombo); // its caption is the widest of the window's buttons

    SubjectCombo = new QComboBox(this);
    SubjectCombo->setEditable(true);
    SubjectCombo->setInsertPolicy(QComboBox::NoInsert);
    SubjectCombo->setGeometry(72, 28, 329, 20);
    SubjectLabel = MakeLabel(this, "Subject(&S):", SubjectCombo, {8, 32});
    CopyBtn = MakeButton(this, "Copy(&R)", {404, 28, 77, 21});

    WindowEdit = new QLineEdit(this);
    WindowEdit->setGeometry(72, 52, 409, 20);
    WindowLabel = MakeLabel(this, "Window(&W):", WindowEdit, {8, 56});
    URLEdit = new QLineEdit(this);
    URLEdit->setGeometry(72, 76, 409, 20);
    URLLabel = MakeLabel(this, "URL(&U):", URLEdit, {8, 80});

    Editor1 = new TEditor(this);
    QFont editorFont = FixedGothicFont();
    editorFont.setPixelSize(FontPixels);
    Editor1->setFont(editorFont);
    Editor1->setGeometry(4, 120, 477, 177);
    MemoLabel = MakeLabel(this, "Clipboard Text(&T):", Editor1, {8, 104});

    OKBtn = MakeButton(this, "OK", {332, 300, 73, 21});
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "Cancel", {408, 300, 73, 21});

    ActCopy = new QAction(QStringLiteral("Copy"), this);
    setTabOrder(FileCombo, NewBtn);
    setTabOrder(NewBtn, SubjectCombo);
    setTabOrder(SubjectCombo, CopyBtn);
    setTabOrder(CopyBtn, WindowEdit);
    setTabOrder(WindowEdit, URLEdit);
    setTabOrder(URLEdit, Editor1);
    setTabOrder(Editor1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(FileCombo, &QComboBox::activated, this, Guarded(this, &TMainForm::FileComboChange));
    connect(NewBtn, &QPushButton::clicked, this, Guarded(this, &TMainForm::NewBtnClick));
    connect(CopyBtn, &QPushButton::clicked, ActCopy, &QAction::trigger);
    connect(ActCopy, &QAction::triggered, this, Guarded(this, &TMainForm::ActCopyExecute));
    connect(ActCopy, &QAction::changed, this,
            [this] { CopyBtn->setEnabled(ActCopy->isEnabled()); });
    connect(Editor1, &QPlainTextEdit::selectionChanged, this, &TMainForm::ActCopyUpdate);
    connect(OKBtn, &QPushButton::clicked, this, Guarded(this, &TMainForm::OKBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, Guarded(this, &TMainForm::CancelBtnClick));
    ActCopyUpdate();
}

void TMainForm::FormCreate() {
    clipboardHasText_ = false;
    trayEnabled_ = true;
    TrayIcon = new TTrayIcon(this);
    connect(TrayIcon, &TTrayIcon::LeftClicked, this, Guarded(this, &TMainForm::TrayLeftClicked));
    connect(TrayIcon, &TTrayIcon::DoubleClicked, this,
            Guarded(this, &TMainForm::TrayDoubleClicked));
    connect(TrayIcon, &TTrayIcon::RightClicked, this, Guarded(this, &TMainForm::TrayRightClicked));

    // The settings object is main()'s, created before this window.
    HookHotKey1 = new THookHotKey(this);
    connect(HookHotKey1, &THookHotKey::OnHotKey, this,
            Guarded(this, &TMainForm::HookHotKey1HotKey));
    if (settings_.HotKeyEnabled())
        HookHotKey1->AddHotKey(1, settings_.HotKeyShortCut()); // a refused key is silent

    connect(&clipboard_, &IClipboardSource::Changed, this,
            Guarded(this, &TMainForm::DrawClipboardHandler));
    subjectHistory_.clear();
    logDir_ = paths_.LogDir;
    RescanCategories();
    RebuildViewMenu();
    SelectLastCategory();
    WatchCatalogue();
    continuousMode_ = false;
    lastAutoText_.clear();
    Editor1->FitWrapWidth();
    // Whatever the clipboard holds at start counts as the first change.
    DrawClipboardHandler();
}

void TMainForm::SelectLastCategory() {
    FillCategoryCombo(FileCombo);
    if (categoryList_.empty())
        return;
    const int last = FindCategory(categoryList_, settings_.LastName());
    FileCombo->setCurrentIndex(last >= 0 ? last : 0);
    FileComboChange();
}

void TMainForm::FormDestroy() {
    disconnect(&clipboard_, nullptr, this, nullptr);
    const SettingsWriteResult written = settings_.SetLastName(SelectedCategoryName());
    if (!written.Ok)
        ReportApplicationError(QString::fromStdString(written.Message));
}

bool TMainForm::InitTrayIcon() {
    UpdateTrayIcon();
    QTimer::singleShot(NoTrayNoticeDelayMs, this, Guarded(this, &TMainForm::NoTrayCheck));
    return TrayIcon->Show();
}

std::string TMainForm::SelectedCategoryName() const {
    const int index = FileCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(categoryList_.size()))
        return {};
    return categoryList_[static_cast<std::size_t>(index)].Name;
}

std::filesystem::path TMainForm::SelectedCategoryFile() const {
    const int index = FileCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(categoryList_.size()))
        return {};
    return categoryList_[static_cast<std::size_t>(index)].File;
}

std::filesystem::path TMainForm::CategoryFilePath(int index) const {
    if (index < 0 || index >= static_cast<int>(categoryList_.size()))
        return logDir_ / ".Log";
    // The listed entry, so that a file named with ".log" or ".LOG" is the one written.
    return categoryList_[static_cast<std::size_t>(index)].File;
}

void TMainForm::FillCategoryCombo(QComboBox* combo) const {
    combo->clear();
    for (const Category& category : categoryList_)
        combo->addItem(QString::fromStdString(CategoryDisplayName(category.Name)));
}

void TMainForm::RescanCategories() {
    categoryList_ = snipcase::RescanCategories(logDir_);
}

void TMainForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void TMainForm::FormHide() {
    SetTrayEnabled(true);
}

void TMainForm::SetTrayEnabled(bool enabled) {
    trayEnabled_ = enabled;
    UpdateTrayIcon();
}

void TMainForm::StartContinuousMode(int row, const QString& subject) {
    continuousMode_ = true;
    FileCombo->setCurrentIndex(row);
    memoFilePath_ = CategoryFilePath(row);
    SubjectCombo->setEditText(subject);
}

void TMainForm::reject() {
    // The close box and Alt+F4 hide the window like Cancel; only Exit ends the program.
    CancelBtnClick();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // Escape does nothing here: an input method user presses it once too often, and a hidden
    // window loses the edited text to the next hot key. A dialog would close on it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace snipcase
