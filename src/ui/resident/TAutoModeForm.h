#pragma once

// The continuous memo dialog: the category and the fixed subject for continuous memo mode.
// OK hands both to the resident program (Started), which turns the mode on; Cancel changes
// nothing.
//
// The catalogue may change while the dialog is open (the hot key's window creates a category,
// the tray menu deletes or renames one), so the list is refilled at every activation and the
// pick is held by its file, never by its row.

#include "core/store/Catalogue.h"

#include <QDialog>
#include <QString>

#include <filesystem>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace snipcase {

class TAutoModeForm final : public QDialog {
    Q_OBJECT

public:
    // catalogue is the resident program's, read at every activation; it must outlive the
    // dialog.
    explicit TAutoModeForm(const CategoryList& catalogue, QWidget* parent = nullptr);

    // What the next showing starts from: the registration window's category (its listed file)
    // and subject.
    void SetStart(std::filesystem::path registrationFile, QString subject);

    QLabel* Label4 = nullptr;
    QComboBox* FileCombo = nullptr;
    QLabel* SubjectLabel = nullptr;
    QLineEdit* SubjectEdit = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The file of the picked row; empty without a pick.
    std::filesystem::path PickedFile() const;

public slots:
    // Refills the category list from the catalogue, keeping the pick by its file while it is
    // listed (else taking the registration window's category). The subject is taken from the
    // start once per showing, so that a re-activation keeps what was typed.
    void FormActivate();
    void OKBtnClick();

signals:
    // OK: continuous memo mode into the category at row of the catalogue (-1: none) with
    // subject. Emitted before the dialog closes.
    void Started(int row, const QString& subject);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    const CategoryList& catalogue_;
    std::filesystem::path registrationFile_;
    QString subject_;
    std::vector<std::filesystem::path> rowFiles_; // FileCombo row -> listed file
    bool freshShowing_ = false;
};

} // namespace snipcase
