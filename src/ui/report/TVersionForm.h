#pragma once

// The version dialog "Snipcaseのバージョン情報": the program's idle picture, the version text
// and OK. Fixed size; closes with OK, Enter or the close box.

#include <QDialog>
#include <QPixmap>

#include <functional>

namespace snipcase {

class TVersionForm final : public QDialog {
    Q_OBJECT

public:
    explicit TVersionForm(QWidget* parent = nullptr);

    // Shows the dialog at its fixed place, modal to over only (see ExecOver); answer, when
    // given, plays the user instead of a modal loop.
    void Execute(QWidget* over, const std::function<void()>& answer = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap icon_;
};

} // namespace snipcase
