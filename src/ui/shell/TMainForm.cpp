#include "ui/shell/TMainForm.h"

#include "core/settings/MyIniFile.h"
#include "core/store/Catalogue.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "ui/editor/TEditor.h"
#include "ui/shell/IRegistrationHost.h"
#include "ui/widgets/CategoryCombo.h"
#include "ui/widgets/LabelFit.h"

#include <QAction>
#include <QComboBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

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

TMainForm::TMainForm(IRegistrationHost& host, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      host_(host) {
    setWindowTitle(QString::fromUtf8("Snipcase - メモの登録"));
    QFont font = ProportionalGothicFont();
    font.setPixelSize(FontPixels);
    setFont(font);
    FixWindowSize(*this, {FormClientWidth, FormClientHeight});
    move(FormLeft, FormTop);
    CreateControls();
    CreateEditorMenu();
}

TMainForm::~TMainForm() = default;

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

void TMainForm::Start() {
    SelectLastCategory();
    lastAutoText_.clear();
    Editor1->FitWrapWidth();
}

void TMainForm::SelectLastCategory() {
    const CategoryList& categories = host_.Categories();
    FillCategoryCombo(*FileCombo, categories);
    if (categories.empty())
        return;
    const int last = FindCategory(categories, host_.Settings().LastName());
    FileCombo->setCurrentIndex(last >= 0 ? last : 0);
    FileComboChange();
}

void TMainForm::ShowCatalogue(std::optional<std::size_t> row, bool runChange) {
    {
        // The change handler runs once, below, for the final selection only.
        const QSignalBlocker block(FileCombo);
        FillCategoryCombo(*FileCombo, host_.Categories());
        FileCombo->setCurrentIndex(row ? static_cast<int>(*row) : -1);
    }
    if (runChange)
        FileComboChange();
}

QString TMainForm::SubjectText() const {
    return SubjectCombo->currentText();
}

std::string TMainForm::SelectedCategoryName() const {
    const CategoryList& categories = host_.Categories();
    const int index = FileCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(categories.size()))
        return {};
    return categories[static_cast<std::size_t>(index)].Name;
}

std::filesystem::path TMainForm::SelectedCategoryFile() const {
    const CategoryList& categories = host_.Categories();
    const int index = FileCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(categories.size()))
        return {};
    return categories[static_cast<std::size_t>(index)].File;
}

std::filesystem::path TMainForm::CategoryFilePath(int index) const {
    const CategoryList& categories = host_.Categories();
    if (index < 0 || index >= static_cast<int>(categories.size()))
        return host_.LogDir() / ".Log";
    // The listed entry, so that a file named with ".log" or ".LOG" is the one written.
    return categories[static_cast<std::size_t>(index)].File;
}

void TMainForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void TMainForm::FormHide() {
    host_.SetTrayEnabled(true);
}

void TMainForm::SetContinuousTarget(int row, const QString& subject) {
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
