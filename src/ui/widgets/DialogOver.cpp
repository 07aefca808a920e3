#include "ui/widgets/DialogOver.h"

#include <QDialog>

namespace snipcase {

int ExecOver(QDialog& dialog, QWidget* over, const std::function<void()>& answer) {
    QWidget* const owner = dialog.parentWidget();
    const Qt::WindowFlags flags = dialog.windowFlags();
    const bool borrowed = over != nullptr && over != owner;
    if (borrowed)
        dialog.setParent(over, flags);
    dialog.setWindowModality(over != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setResult(QDialog::Rejected);
    if (answer) {
        dialog.show();
        answer();
        if (dialog.isVisible())
            dialog.close();
    } else {
        dialog.exec();
    }
    if (borrowed)
        dialog.setParent(owner, flags);
    return dialog.result();
}

} // namespace snipcase
