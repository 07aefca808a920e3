#pragma once

// The search dialog: the keyword text (several keywords separated by commas or blanks) and the
// matching precision for a search or a narrowing search of the memo list. It is created once
// at start-up and lives until the program ends, so that its keyword history (the last ten
// texts, newest first) and its slider position last for the whole run; neither is saved.
//
// Usage (the memo list window):
//     if (grep.Execute(dialogs, this, QStringLiteral("[検索]"), topLeft) &&
//         !blank(grep.Keyword()))
//         search for grep.Keyword() at grep.Precision();
// Execute also answers true for an empty keyword text; Keyword() is empty after Cancel, Esc
// or the close box, and Precision() keeps the value of the last OK.

#include <QDialog>
#include <QPoint>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace snipcase {

class IDialogs;

class TGrepDataForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 316;
    static constexpr int ClientHeight = 132;
    static constexpr int InitialPrecision = 2;

    // parent: the window that keeps the dialog for the program's run (the registration
    // window); the dialog is modal to the window given to each Execute, not to parent.
    explicit TGrepDataForm(QWidget* parent = nullptr);

    // One showing, run by dialogs: caption as the window title, the keyword box emptied, the
    // frame's top-left corner at topLeft (QWidget::move), modal to over (or to the application
    // when over is null) until the user closes it. True when the user pressed OK (or Enter),
    // whatever the keyword text; false for Cancel, Esc and the close box. For centring, the
    // dialog's outer size is frameGeometry().size() (the client size until a window manager has
    // framed it).
    bool Execute(IDialogs& dialogs, QWidget* over, const QString& caption, QPoint topLeft);

    // The keyword box's text at the last OK (CP932, untrimmed); empty after any other close.
    const std::string& Keyword() const { return keyword_; }
    // The slider's position at the last OK: the matching precision, 0 strict ... 4 loose.
    int Precision() const { return precision_; }
    // The keyword history, newest first (CP932), as the drop-down list shows it.
    const std::vector<std::string>& History() const { return history_; }

    QLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* KeywordCombo = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void OKBtnClick();
    void CancelBtnClick();

public slots:
    // Every way of closing other than OK (Cancel, Esc, the close box) ends here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FormActivate();
    void ShowHistory();

    std::string keyword_;
    int precision_ = InitialPrecision;
    std::vector<std::string> history_;
};

} // namespace snipcase
