#include "ui/resident/TAutoModeForm.h"

#include "core/store/CategorySelection.h"
#include "core/text/Cp932.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "ui/widgets/CategoryCombo.h"
#include "ui/widgets/LabelFit.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace snipcase {

TAutoModeForm::TAutoModeForm(const CategoryList& catalogue, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      catalogue_(catalogue) {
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

    connect(OKBtn, &QPushButton::clicked, this, Guarded(this, &TAutoModeForm::OKBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TAutoModeForm::SetStart(std::filesystem::path registrationFile, QString subject) {
    registrationFile_ = std::move(registrationFile);
    subject_ = std::move(subject);
}

void TAutoModeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    freshShowing_ = true;
    FormActivate();
}

bool TAutoModeForm::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

std::filesystem::path TAutoModeForm::PickedFile() const {
    const int row = FileCombo->currentIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= rowFiles_.size())
        return {};
    return rowFiles_[static_cast<std::size_t>(row)];
}

void TAutoModeForm::FormActivate() {
    // A new showing starts from the registration window's category.
    const std::filesystem::path picked = freshShowing_ ? std::filesystem::path() : PickedFile();
    FillCategoryCombo(*FileCombo, catalogue_);
    rowFiles_.clear();
    for (const Category& category : catalogue_)
        rowFiles_.push_back(category.File);
    const std::optional<std::size_t> row = SelectAfterRefill(catalogue_, picked, registrationFile_);
    FileCombo->setCurrentIndex(row ? static_cast<int>(*row) : -1);
    if (freshShowing_)
        SubjectEdit->setText(subject_);
    freshShowing_ = false;
}

void TAutoModeForm::OKBtnClick() {
    // The pick's file is found in the catalogue as it is now; a file that left it meanwhile
    // leaves no category selected, so every store reports that instead of writing elsewhere.
    const std::optional<std::size_t> row = FindCategoryFile(catalogue_, PickedFile());
    emit Started(row ? static_cast<int>(*row) : -1, SubjectEdit->text());
    accept();
}

} // namespace snipcase
