// The registration window's tray menu commands for the options dialog and the category
// maintenance: thin forwarders to TMaintenanceCommands, which holds their logic and tests.

#include "platform/HookHotKey.h"
#include "ui/shell/MaintenanceCommands.h"
#include "ui/shell/TMainForm.h"

#include <QObject>

namespace snipcase {

namespace {

// The registration window as the maintenance commands see it.
class TMainFormMaintenanceHost final : public IMaintenanceHost {
public:
    TMainFormMaintenanceHost(TMainForm& form, IDialogs& dialogs) : form_(form), dialogs_(dialogs) {}

    QWidget* HostWindow() override { return &form_; }
    IDialogs& Dialogs() override { return dialogs_; }
    TMyIniFile& Settings() override { return form_.Settings(); }
    void SetTrayEnabled(bool enabled) override { form_.SetTrayEnabled(enabled); }
    const CategoryList& Categories() const override { return form_.Categories(); }
    void RescanCategories() override { form_.RescanCategories(); }
    void RebuildViewMenu() override { form_.RebuildViewMenu(); }
    QComboBox& FileCombo() override { return *form_.FileCombo; }
    void FileComboChange() override { form_.FileComboChange(); }
    // The results of the hot key calls are not examined: a refused key stays silent.
    void ApplyHotKeyChange(HotKeyChange change, HotKeyCombination combination) override {
        switch (change) {
        case HotKeyChange::Add:
            form_.HookHotKey1->AddHotKey(1, combination);
            break;
        case HotKeyChange::Remove:
            form_.HookHotKey1->RemoveHotKey(1);
            break;
        case HotKeyChange::Replace:
            form_.HookHotKey1->ReplaceHotKey(1, combination);
            break;
        case HotKeyChange::None:
            break;
        }
    }

private:
    TMainForm& form_;
    IDialogs& dialogs_;
};

// Owns the host and the commands for the window's lifetime, as a child object of the window,
// so the window's own declaration needs nothing of them.
class TMaintenanceHolder final : public QObject {
public:
    TMaintenanceHolder(TMainForm& form, IDialogs& dialogs)
        : QObject(&form), host(form, dialogs), commands(host) {
        setObjectName(QString::fromLatin1(ObjectName));
    }
    static constexpr const char* ObjectName = "MaintenanceCommands";

    TMainFormMaintenanceHost host;
    TMaintenanceCommands commands;
};

TMaintenanceCommands& CommandsOf(TMainForm& form, IDialogs& dialogs) {
    QObject* child = form.findChild<QObject*>(QString::fromLatin1(TMaintenanceHolder::ObjectName),
                                              Qt::FindDirectChildrenOnly);
    auto* holder = dynamic_cast<TMaintenanceHolder*>(child);
    if (holder == nullptr)
        holder = new TMaintenanceHolder(form, dialogs);
    return holder->commands;
}

} // namespace

void TMainForm::OptMenuBtnClick() {
    CommandsOf(*this, dialogs_).OptMenuBtnClick();
}
void TMainForm::DeleteMenuBtnClick() {
    CommandsOf(*this, dialogs_).DeleteMenuBtnClick();
}
void TMainForm::RenameMenuBtnClick() {
    CommandsOf(*this, dialogs_).RenameMenuBtnClick();
}
void TMainForm::PackMenuBtnClick() {
    CommandsOf(*this, dialogs_).PackMenuBtnClick();
}

} // namespace snipcase
