#pragma once

// The continuous memo dialog: the category and the fixed subject for continuous memo mode.
// OK turns the mode on and hands both to the registration window; Cancel changes nothing.
//
// The catalogue may change while the dialog is open (the hot key's window creates a category,
// the tray menu deletes or renames one), so the list is refilled at every activation and the
// pick is held by its file, never by its row.

#include <QDialog>

#include <filesystem>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace snipcase {

class TMainForm;

class TAutoModeForm final : public QDialog {
    Q_OBJECT

public:
    TAutoModeForm(TMainForm& mainForm, QWidget* parent = nullptr);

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
    // registration window once per showing, so that a re-activation keeps what was typed.
    void FormActivate();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    TMainForm& main_;
    std::vector<std::filesystem::path> rowFiles_; // FileCombo row -> listed file
    bool freshShowing_ = false;
};

} // namespace snipcase
