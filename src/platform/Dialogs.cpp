#include "platform/Dialogs.h"

#include "platform/Application.h"

#include <QApplication>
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

// Whether window is owner or one of the windows it opened (parents across windows).
bool OwnedBy(const QWidget* window, const QWidget* owner) {
    for (const QWidget* w = window; w != nullptr; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

} // namespace

QWidget* TQtDialogs::Owner() const {
    QWidget* active = QApplication::activeWindow();
    const bool activeShown = active != nullptr && active->isVisible();
    if (owner_ != nullptr && owner_->isVisible()) {
        // A dialog of the claiming window (its chooser, say) keeps its boxes to itself.
        if (activeShown && OwnedBy(active, owner_))
            return active;
        return owner_;
    }
    if (activeShown)
        return active;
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

} // namespace snipcase
