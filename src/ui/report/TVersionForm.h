#pragma once

// The version dialog "Snipcaseのバージョン情報": the program's idle picture, the version text
// and OK. Fixed size; closes with OK, Enter or the close box.

#include <QDialog>
#include <QPixmap>

namespace snipcase {

class IDialogs;

class TVersionForm final : public QDialog {
    Q_OBJECT

public:
    explicit TVersionForm(QWidget* parent = nullptr);

    // Shows the dialog at its fixed place through dialogs, modal to over only (see
    // IDialogs::Exec).
    void Execute(IDialogs& dialogs, QWidget* over);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap icon_;
};

} // namespace snipcase
