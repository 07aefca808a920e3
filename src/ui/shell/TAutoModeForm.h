#pragma once

// The continuous memo dialog: the category and the fixed subject for continuous memo mode.
// OK turns the mode on and hands both to the registration window; Cancel changes nothing.

#include <QDialog>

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

public slots:
    // Fills the dialog from the registration window each time it is shown.
    void FormActivate();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMainForm& main_;
};

} // namespace snipcase
