#include "ui/store/TFileSelectForm.h"

#include "core/store/Catalogue.h"
#include "platform/Desktop.h"
#include "platform/QtCp932.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace snipcase {

TFileSelectForm::TFileSelectForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("[分類の選択]"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(ProportionalGothicFont());
    setFixedSize(263, 217);

    // Every caller sets its own line before showing; this design text is never seen.
    MessageLabel = new QLabel(QStringLiteral("コピー先のファイルを選択してください"), this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setGeometry(8, 4, 247, 14);

    FileListBox = new QListWidget(this);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    FileListBox->setGeometry(4, 20, 253, 165);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(104, 190, 75, 23);
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);

    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(182, 190, 75, 23);
    CancelBtn->setAutoDefault(false);

    connect(OKBtn, &QPushButton::clicked, this, &TFileSelectForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TFileSelectForm::CancelBtnClick);
}

void TFileSelectForm::SetCatalogue(CategoryList list, std::filesystem::path shownFile) {
    categories_ = std::move(list);
    reportFile_ = std::move(shownFile);
}

void TFileSelectForm::showEvent(QShowEvent* event) {
    // A pick from an earlier showing must never act on this one (Esc, the close box).
    ClearResults();
    FormActivate();
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}

void TFileSelectForm::FormActivate() {
    FileListBox->clear();
    rowCategory_.clear();
    for (std::size_t i = 0; i < categories_.size(); ++i) {
        if (!ListAllCategories && categories_[i].File == reportFile_)
            continue;
        FileListBox->addItem(QString::fromStdString(CategoryDisplayName(categories_[i].Name)));
        rowCategory_.push_back(i);
    }
    if (FileListBox->count() > 0)
        FileListBox->setCurrentRow(0);
    FileListBox->setFocus();
}

void TFileSelectForm::OKBtnClick() {
    const int row = FileListBox->currentRow();
    const bool selected = row >= 0 && static_cast<std::size_t>(row) < rowCategory_.size() &&
                          FileListBox->item(row)->isSelected();
    if (selected) {
        // The name and file come from the catalogue, never back from the widget's text,
        // so names that do not survive the trip through Unicode stay exact.
        const Category& category = categories_[rowCategory_[static_cast<std::size_t>(row)]];
        chosenCategory_ = category.Name;
        chosenCategoryPath_ = category.File;
    }
    accept();
}

void TFileSelectForm::CancelBtnClick() {
    ClearResults();
    reject();
}

void TFileSelectForm::ClearResults() {
    chosenCategory_.clear();
    chosenCategoryPath_.clear();
}

} // namespace snipcase
