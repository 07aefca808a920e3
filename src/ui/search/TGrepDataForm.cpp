#include "ui/search/TGrepDataForm.h"

#include "core/search/KeywordHistory.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/QtCp932.h"
#include "ui/widgets/LabelFit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace snipcase {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}

} // namespace

TGrepDataForm::TGrepDataForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GrepDataForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(ProportionalGothicFont());
    FixWindowSize(*this, {ClientWidth, ClientHeight});
    CreateControls();
    setTabOrder(KeywordCombo, TrackBar1);
    setTabOrder(TrackBar1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TGrepDataForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TGrepDataForm::CancelBtnClick);
}

void TGrepDataForm::CreateControls() {
    // The controls take their places first: each label is then fitted into the room they leave.
    KeywordCombo = new QComboBox(this);
    KeywordCombo->setObjectName(QStringLiteral("KeywordCombo"));
    KeywordCombo->setGeometry(8, 24, 301, 20);
    KeywordCombo->setEditable(true);
    // The history is ours to order (OKBtnClick): the box never adds typed text by itself.
    KeywordCombo->setInsertPolicy(QComboBox::NoInsert);
    // Typed text stays exactly as typed: completing it to a listed text would make a keyword
    // that differs from an entry only in case or a trailing blank impossible to type.
    KeywordCombo->setCompleter(nullptr);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(64, 68, 193, 29);
    TrackBar1->setRange(0, 4);
    TrackBar1->setValue(InitialPrecision);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickInterval(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);

    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"), QRect(160, 108, 75, 21));
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(240, 108, 73, 21));
    CancelBtn->setAutoDefault(false);

    Label5 = MakeLabel(this, "Label5", QStringLiteral("(カンマ区切でOR検索)"));
    FitLabel(*Label5, {124, 8}, KeywordCombo);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("検索する文字列(&N):"));
    Label1->setBuddy(KeywordCombo);
    FitLabel(*Label1, {8, 8}, Label5);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("マッチングの精度(&P):"));
    Label2->setBuddy(TrackBar1);
    FitLabel(*Label2, {8, 52});
    Label3 = MakeLabel(this, "Label3", QStringLiteral("厳格に"));
    FitLabel(*Label3, {24, 72}, TrackBar1);
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Aboutに"));
    FitLabel(*Label4, {260, 72});
}

bool TGrepDataForm::Execute(IDialogs& dialogs, QWidget* over, const QString& caption,
                            QPoint topLeft) {
    setWindowTitle(caption);
    KeywordCombo->setCurrentIndex(-1);
    KeywordCombo->clearEditText();
    move(topLeft);
    return dialogs.Exec(*this, over) == Accepted;
}

void TGrepDataForm::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void TGrepDataForm::FormActivate() {
    KeywordCombo->setFocus();
}

void TGrepDataForm::OKBtnClick() {
    keyword_ = ToCp932(KeywordCombo->currentText());
    precision_ = TrackBar1->value();
    if (AddToKeywordHistory(history_, keyword_))
        ShowHistory();
    accept();
}

void TGrepDataForm::CancelBtnClick() {
    reject();
}

void TGrepDataForm::reject() {
    keyword_.clear();
    QDialog::reject();
}

void TGrepDataForm::ShowHistory() {
    const QString text = KeywordCombo->currentText();
    QStringList items;
    for (const std::string& entry : history_)
        items << FromCp932(entry);
    KeywordCombo->clear();
    KeywordCombo->addItems(items);
    KeywordCombo->setCurrentIndex(-1);
    KeywordCombo->setEditText(text);
}

} // namespace snipcase
