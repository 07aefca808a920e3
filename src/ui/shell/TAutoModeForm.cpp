#include "ui/shell/TAutoModeForm.h"

#include "core/text/Cp932.h"
#include "platform/Desktop.h"
#include "ui/shell/LabelFit.h"
#include "ui/shell/TMainForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace snipcase {

TAutoModeForm::TAutoModeForm(TMainForm& mainForm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      main_(mainForm) {
    setWindowTitle(QString::fromUtf8("Snipcase - 連続メモ開始"));
    setModal(true);
    QFont font = ProportionalGothicFont();
    font.setPixelSize(12);
    setFont(font);
    // An outer size of 370x118 leaves about this much inside the frame.
    setFixedSize(362, 94);
    move(337, 251);

    FileCombo = new QComboBox(this);
    FileCombo->setEditable(false);
    FileCombo->setGeometry(72, 4, 285, 20);
    Label4 = new QLabel(QString::fromUtf8("分類(&C):"), this);
    Label4->setBuddy(FileCombo);
    FitLabel(*Label4, {8, 8});
    SubjectEdit = new QLineEdit(this);
    SubjectEdit->setGeometry(72, 28, 285, 20);
    SubjectLabel = new QLabel(QStringLiteral("Subject(&S):"), this);
    SubjectLabel->setBuddy(SubjectEdit);
    FitLabel(*SubjectLabel, {8, 32});
    Label1 = new QLabel(this);
    Label1->setGeometry(8, 52, 4, 12);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(207, 69, 73, 21);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setGeometry(283, 69, 73, 21);
    CancelBtn->setAutoDefault(false);

    connect(OKBtn, &QPushButton::clicked, this, &TAutoModeForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TAutoModeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TAutoModeForm::FormActivate() {
    main_.FillCategoryCombo(FileCombo);
    FileCombo->setCurrentIndex(main_.FileCombo->currentIndex());
    SubjectEdit->setText(main_.SubjectCombo->currentText());
}

void TAutoModeForm::OKBtnClick() {
    main_.ContinuousMode = true;
    const int index = FileCombo->currentIndex();
    // Selected by the program: the registration window's change handler does not run.
    main_.FileCombo->setCurrentIndex(index);
    main_.MemoFilePath = main_.CategoryFilePath(index);
    main_.SubjectCombo->setEditText(SubjectEdit->text());
    accept();
}

} // namespace snipcase
