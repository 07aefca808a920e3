#include "platform/Dialogs.h"

#include "platform/Application.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <utility>

namespace snipcase {

namespace {

QString Title() {
    return QString::fromUtf8(ApplicationTitle);
}

// Window modal to a shown owner; a dialog with a hidden owner (or none) would otherwise block
// nothing, so it blocks the application as before.
void SetModality(QDialog& dialog) {
    QWidget* owner = dialog.parentWidget();
    dialog.setWindowModality(owner != nullptr && owner->isVisible() ? Qt::WindowModal
                                                                    : Qt::ApplicationModal);
}

QMessageBox::StandardButton RunBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, Title(), text, buttons, owner);
    box.setDefaultButton(defaultButton);
    SetModality(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Notes a close of the box that came before any button (its close box): Escape and the
// buttons click first, and Qt then reports the close box as No as well.
class TCloseBoxWatch final : public QObject {
public:
    explicit TCloseBoxWatch(QMessageBox& box) : box_(box) { box.installEventFilter(this); }
    bool closedByBox = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Close && box_.clickedButton() == nullptr)
            closedByBox = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox& box_;
};

} // namespace

int IDialogs::ShowOver(QDialog& dialog, QWidget* over, const std::function<void()>& play) {
    QWidget* const owner = dialog.parentWidget();
    const Qt::WindowFlags flags = dialog.windowFlags();
    const bool borrowed = over != nullptr && over != owner;
    if (borrowed)
        dialog.setParent(over, flags);
    dialog.setWindowModality(over != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setResult(QDialog::Rejected);
    if (play) {
        dialog.show();
        play();
        if (dialog.isVisible())
            dialog.close();
    } else {
        dialog.exec();
    }
    if (borrowed)
        dialog.setParent(owner, flags);
    return dialog.result();
}

QWidget* TQtDialogs::Owner() const {
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible())
        return active;
    // No window is active, or the dialog that was has just closed and the focus has not come
    // back yet: the window whose handler raises the box, if it claimed its boxes.
    if (owner_ != nullptr && owner_->isVisible())
        return owner_;
    return parent_;
}

QWidget* TQtDialogs::SetOwner(QWidget* owner) {
    return std::exchange(owner_, owner).data();
}

void TQtDialogs::Information(const QString& text) {
    (void)RunBox(Owner(), QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void TQtDialogs::Error(const QString& text) {
    (void)RunBox(Owner(), QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool TQtDialogs::WarningOkCancel(const QString& text) {
    return RunBox(Owner(), QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel,
                  QMessageBox::Ok) == QMessageBox::Ok;
}

bool TQtDialogs::ConfirmYesNo(const QString& text) {
    return RunBox(Owner(), QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes) == QMessageBox::Yes;
}

bool TQtDialogs::InputBox(const QString& caption, const QString& prompt, QString& value) {
    QInputDialog box(Owner());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(value);
    SetModality(box);
    if (box.exec() != QDialog::Accepted)
        return false;
    value = box.textValue();
    return true;
}

bool TQtDialogs::ShowUntil(const QString& text, bool yesNo, TBoxCloser& closer) {
    const QMessageBox::StandardButton answered = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    QMessageBox box(yesNo ? QMessageBox::Question : QMessageBox::Information, Title(), text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, Owner());
    box.setDefaultButton(answered);
    SetModality(box);
    QObject::connect(&closer, &TBoxCloser::CloseRequested, &box,
                     [&box] { box.done(QMessageBox::No); });
    return box.exec() == answered && yesNo;
}

bool TQtDialogs::ConfirmYesOrClose(QWidget* over, const QString& text) {
    QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No, over);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    TCloseBoxWatch watch(box);
    return ShowOver(box, over, {}) == QMessageBox::Yes || watch.closedByBox;
}

QString TQtDialogs::SaveFileName(QWidget* over, const TSaveFileQuestion& question) {
    QFileDialog dialog(over);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    dialog.setDefaultSuffix(question.DefaultSuffix);
    dialog.setNameFilters(question.NameFilters);
    if (!question.Directory.isEmpty())
        dialog.setDirectory(question.Directory);
    dialog.selectFile(question.FileName);
    if (ShowOver(dialog, over, {}) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

int TQtDialogs::Exec(QDialog& dialog, QWidget* over) {
    return ShowOver(dialog, over, {});
}

} // namespace snipcase
