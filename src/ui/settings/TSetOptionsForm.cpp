#include "ui/settings/TSetOptionsForm.h"

#include "core/settings/MyIniFile.h"
#include "core/text/Cp932.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/QtCp932.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

namespace snipcase {

namespace {

constexpr int ClientWidth = 419;
constexpr int ClientHeight = 287;
constexpr int PanelHeight = 27;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// The "+" between the modifier boxes: centred in a fixed 10 x 12 cell.
QLabel* MakePlus(QWidget* parent, const char* name, int x, int y) {
    QLabel* label = MakeLabel(parent, name, QStringLiteral("+"), QRect(x, y, 10, 12));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

template <typename Button>
Button* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* button = new Button(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

QStringList HotKeyCharacters() {
    QStringList keys;
    for (char c = 'A'; c <= 'Z'; ++c)
        keys << QString(QChar::fromLatin1(c));
    for (char c = '0'; c <= '9'; ++c)
        keys << QString(QChar::fromLatin1(c));
    return keys;
}

} // namespace

TSetOptionsForm::TSetOptionsForm(TMyIniFile& settings, IDialogs& dialogs, QWidget* parent)
    : QDialog(parent), settings_(settings), dialogs_(dialogs) {
    setObjectName(QStringLiteral("SetOptionsForm"));
    setWindowTitle(QStringLiteral("[設定]"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(ProportionalGothicFont());
    setFixedSize(ClientWidth, ClientHeight);
    CreatePage();
    CreateButtons();
    // The keyboard walks the page top to bottom, then the buttons.
    QWidget* const order[] = {HotKeyEnabledCheck, HotKeyCtrlCheck, HotKeyShiftCheck,
                              HotKeyAltCheck,     HotKeyCombo,     MouseSingleRadio,
                              MouseDoubleRadio,   OKBtn,           CancelBtn};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TSetOptionsForm::CreatePage() {
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(0, 0, ClientWidth, ClientHeight - PanelHeight);
    StartPage = new QWidget(PageControl);
    StartPage->setObjectName(QStringLiteral("StartPage"));
    PageControl->addTab(StartPage, QStringLiteral("登録画面の起動"));

    Label1 = MakeLabel(StartPage, "Label1",
                       QStringLiteral("HotKeyを使用するとキーボードから登録画面を呼び出すことが"
                                      "出来ます。"),
                       QRect(16, 8, 371, 12));
    Label5 = MakeLabel(StartPage, "Label5",
                       QStringLiteral("また、登録画面呼び出しのためのマウスの動作を変更することが"
                                      "出来ます。"),
                       QRect(16, 24, 381, 12));
    CreateHotKeyGroup(StartPage);
    CreateClickGroup(StartPage);
}

void TSetOptionsForm::CreateHotKeyGroup(QWidget* page) {
    HotKeyGroup = new QGroupBox(QStringLiteral("HotKeyの定義"), page);
    HotKeyGroup->setObjectName(QStringLiteral("HotKeyGroup"));
    HotKeyGroup->setGeometry(8, 48, 393, 73);

    QWidget* g = HotKeyGroup;
    HotKeyEnabledCheck = MakeButton<QCheckBox>(
        g, "HotKeyEnabledCheck", QStringLiteral("HotKeyを使用する"), QRect(8, 20, 133, 17));
    HotKeyCtrlCheck =
        MakeButton<QCheckBox>(g, "HotKeyCtrlCheck", QStringLiteral("Ctrl"), QRect(28, 40, 45, 17));
    Label2 = MakePlus(g, "Label2", 72, 42);
    HotKeyShiftCheck = MakeButton<QCheckBox>(g, "HotKeyShiftCheck", QStringLiteral("Shift"),
                                             QRect(92, 40, 45, 17));
    Label3 = MakePlus(g, "Label3", 142, 42);
    HotKeyAltCheck =
        MakeButton<QCheckBox>(g, "HotKeyAltCheck", QStringLiteral("Alt"), QRect(160, 40, 41, 17));
    Label4 = MakePlus(g, "Label4", 202, 42);

    HotKeyCombo = new QComboBox(g);
    HotKeyCombo->setObjectName(QStringLiteral("HotKeyCombo"));
    HotKeyCombo->setGeometry(220, 38, 65, 20);
    HotKeyCombo->setEditable(true);
    // The list offers the keys; typing stays free and never adds to the list.
    HotKeyCombo->setInsertPolicy(QComboBox::NoInsert);
    HotKeyCombo->addItems(HotKeyCharacters());
    // A key typed in lower case is stored as typed, not completed to the listed capital.
    HotKeyCombo->completer()->setCaseSensitivity(Qt::CaseSensitive);

    DesktopKeyLabel = new QLabel(g);
    DesktopKeyLabel->setObjectName(QStringLiteral("DesktopKeyLabel"));
    DesktopKeyLabel->setGeometry(150, 20, 235, 17);
    DesktopKeyLabel->setToolTip(
        QStringLiteral("この組み合わせは希望として伝えます。デスクトップのショートカット設定で"
                       "別のキーが割り当てられることがあります"));
    DesktopKeyLabel->hide();

    connect(HotKeyEnabledCheck, &QCheckBox::toggled, this,
            &TSetOptionsForm::HotKeyEnabledCheckClick);
}

void TSetOptionsForm::ShowDesktopTrigger(const std::optional<QString>& trigger) {
    if (!trigger) {
        DesktopKeyLabel->hide();
        return;
    }
    DesktopKeyLabel->setText(trigger->isEmpty()
                                 ? QStringLiteral("キーはデスクトップが割り当てます")
                                 : QStringLiteral("デスクトップの割り当て: ") + *trigger);
    DesktopKeyLabel->show();
}

void TSetOptionsForm::CreateClickGroup(QWidget* page) {
    // The frame comes first so that the radio buttons, its siblings, lie on top of it; as
    // siblings of one parent the two buttons exclude each other.
    ShowRadioGroup = new QGroupBox(QStringLiteral("TaskTrayからの起動方法"), page);
    ShowRadioGroup->setObjectName(QStringLiteral("ShowRadioGroup"));
    ShowRadioGroup->setGeometry(8, 132, 393, 61);
    MouseSingleRadio = MakeButton<QRadioButton>(page, "MouseSingleRadio",
                                                QStringLiteral("マウス左シングルクリック"),
                                                QRect(20, 148, 197, 17));
    MouseDoubleRadio =
        MakeButton<QRadioButton>(page, "MouseDoubleRadio", QStringLiteral("マウス左ダブルクリック"),
                                 QRect(20, 168, 157, 17));
    // The style's frame title can be taller than the places allow for: both buttons move down
    // together until the first clears the frame's title and top line.
    const int contentsTop = ShowRadioGroup->y() + ShowRadioGroup->contentsRect().top();
    const int down = std::max(0, contentsTop - MouseSingleRadio->y());
    for (QRadioButton* radio : {MouseSingleRadio, MouseDoubleRadio})
        radio->move(radio->x(), radio->y() + down);
}

void TSetOptionsForm::CreateButtons() {
    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setGeometry(0, ClientHeight - PanelHeight, ClientWidth, PanelHeight);
    OKBtn =
        MakeButton<QPushButton>(BottomPanel, "OKBtn", QStringLiteral("OK"), QRect(268, 4, 73, 21));
    CancelBtn = MakeButton<QPushButton>(BottomPanel, "CancelBtn", QStringLiteral("Cancel"),
                                        QRect(344, 4, 73, 21));
    OKBtn->setDefault(true);
    CancelBtn->setAutoDefault(false);
    // A refused settings write throws from OKBtnClick: reported here, the dialog stays open.
    connect(OKBtn, &QPushButton::clicked, this, Guarded(this, &TSetOptionsForm::OKBtnClick));
    // Esc and the close box reject too: nothing is saved on any of these paths.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetOptionsForm::showEvent(QShowEvent* event) {
    FormActivate();
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}

void TSetOptionsForm::FormActivate() {
    HotKeyEnabledCheck->setChecked(settings_.HotKeyEnabled());
    HotKeyCtrlCheck->setChecked(settings_.UseHotKeyCtrl());
    HotKeyShiftCheck->setChecked(settings_.UseHotKeyShift());
    HotKeyAltCheck->setChecked(settings_.UseHotKeyAlt());
    HotKeyCombo->setEditText(FromCp932(std::string(1, settings_.HotKeyChar())));
    if (settings_.SingleClickMode())
        MouseSingleRadio->setChecked(true);
    else
        MouseDoubleRadio->setChecked(true);
    HotKeyEnabledCheckClick();
    HotKeyEnabledCheck->setFocus();
}

void TSetOptionsForm::HotKeyEnabledCheckClick() {
    const bool enabled = HotKeyEnabledCheck->isChecked();
    HotKeyCtrlCheck->setEnabled(enabled);
    HotKeyShiftCheck->setEnabled(enabled);
    HotKeyAltCheck->setEnabled(enabled);
    HotKeyCombo->setEnabled(enabled);
}

void TSetOptionsForm::OKBtnClick() {
    const bool enabled = HotKeyEnabledCheck->isChecked();
    const bool ctrl = HotKeyCtrlCheck->isChecked();
    const bool shift = HotKeyShiftCheck->isChecked();
    const bool alt = HotKeyAltCheck->isChecked();
    if (enabled && !ctrl && !shift && !alt) {
        dialogs_.Information(
            QStringLiteral("HotKey設定では少なくともCtrl/Shift/Altのいずれか１つはCheckして"
                           "ください。"));
        return;
    }
    // The key is a byte of the settings file: the first byte of the CP932 text, blanks and
    // control characters taken off both ends first. Checked even while the hot key is off.
    const std::string keyText = ToCp932(HotKeyCombo->currentText());
    const std::string_view key = TrimBytes(keyText);
    if (key.empty()) {
        dialogs_.Information(QStringLiteral("HotKey設定の文字を入力してください。"));
        return;
    }
    ThrowIfFailed(settings_.SetHotKeyEnabled(enabled));
    ThrowIfFailed(settings_.SetUseHotKeyCtrl(ctrl));
    ThrowIfFailed(settings_.SetUseHotKeyShift(shift));
    ThrowIfFailed(settings_.SetUseHotKeyAlt(alt));
    ThrowIfFailed(settings_.SetHotKeyChar(key.front()));
    ThrowIfFailed(settings_.SetSingleClickMode(MouseSingleRadio->isChecked()));
    accept();
}

} // namespace snipcase
