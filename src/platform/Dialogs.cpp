#include "platform/Dialogs.h"

#include "platform/Application.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace snipcase {

namespace {

QString Title() {
    return QString::fromUtf8(ApplicationTitle);
}

} // namespace

QWidget* TQtDialogs::Parent() const {
    return parent ? parent : QApplication::activeWindow();
}

void TQtDialogs::Information(const QString& text) {
    QMessageBox::information(Parent(), Title(), text);
}

void TQtDialogs::Error(const QString& text) {
    QMessageBox::critical(Parent(), Title(), text);
}

bool TQtDialogs::WarningOkCancel(const QString& text) {
    return QMessageBox::warning(Parent(), Title(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Ok) == QMessageBox::Ok;
}

bool TQtDialogs::ConfirmYesNo(const QString& text) {
    return QMessageBox::question(Parent(), Title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool TQtDialogs::InputBox(const QString& caption, const QString& prompt, QString& value) {
    bool ok = false;
    const QString edited =
        QInputDialog::getText(Parent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = edited;
    return ok;
}

bool TQtDialogs::ShowUntil(const QString& text, bool yesNo, TBoxCloser& closer) {
    const QMessageBox::StandardButton answered = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    QMessageBox box(yesNo ? QMessageBox::Question : QMessageBox::Information, Title(), text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, Parent());
    box.setDefaultButton(answered);
    QObject::connect(&closer, &TBoxCloser::CloseRequested, &box,
                     [&box] { box.done(QMessageBox::No); });
    return box.exec() == answered && yesNo;
}

} // namespace snipcase
