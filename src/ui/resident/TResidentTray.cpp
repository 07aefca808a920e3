// The tray icon and the resident menu.

#include "core/settings/HotKey.h"
#include "core/settings/MyIniFile.h"
#include "core/shell/ShellRules.h"
#include "core/store/Catalogue.h"
#include "core/store/CategorySelection.h"
#include "platform/Application.h"
#include "platform/ClipboardSource.h"
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "platform/QtCp932.h"
#include "ui/resident/TAutoModeForm.h"
#include "ui/resident/TResident.h"
#include "ui/shell/TMainForm.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace snipcase {

namespace {

QString Caption(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

void TResident::CreateResidentMenu() {
    // A menu needs a widget to own it: the registration window, which lives as long.
    PopupMenu1 = new QMenu(mainForm_.get());
    AutoModeBtn = PopupMenu1->addAction(Caption(AutoModeStartCaption));
    PopupMenu1->addSeparator(); // N1
    ViewMenuBtn = PopupMenu1->addMenu(QString::fromUtf8("表示(&V)"));
    PopupMenu1->addSeparator(); // N4
    OptMenuBtn = PopupMenu1->addAction(QString::fromUtf8("設定(&O)"));
    MenteMenuBtn = PopupMenu1->addMenu(QString::fromUtf8("分類の保守(&M)"));
    DeleteMenuBtn = MenteMenuBtn->addAction(QString::fromUtf8("分類の削除(&D)"));
    RenameMenuBtn = MenteMenuBtn->addAction(QString::fromUtf8("分類名の変更(&R)"));
    PackMenuBtn = MenteMenuBtn->addAction(QString::fromUtf8("分類ファイルの最適化(&P)"));
    PopupMenu1->addSeparator(); // MenuSep1
    ExitMenuBtn = PopupMenu1->addAction(QString::fromUtf8("終了(&X)"));

    connect(PopupMenu1, &QMenu::aboutToShow, this, &TResident::PopupMenu1Popup);
    connect(AutoModeBtn, &QAction::triggered, this, Guarded(this, &TResident::AutoModeBtnClick));
    connect(ViewMenuBtn, &QMenu::triggered, this, Guarded(this, &TResident::ViewMenuItemClick));
    connect(OptMenuBtn, &QAction::triggered, this, Guarded(this, &TResident::OptMenuBtnClick));
    connect(DeleteMenuBtn, &QAction::triggered, this,
            Guarded(this, &TResident::DeleteMenuBtnClick));
    connect(RenameMenuBtn, &QAction::triggered, this,
            Guarded(this, &TResident::RenameMenuBtnClick));
    connect(PackMenuBtn, &QAction::triggered, this, Guarded(this, &TResident::PackMenuBtnClick));
    connect(ExitMenuBtn, &QAction::triggered, this, Guarded(this, &TResident::ExitMenuBtnClick));
}

void TResident::UpdateTrayIcon() {
    SetTrayIcon(
        static_cast<int>(ChooseTrayPicture(continuousMode_, trayEnabled_, clipboardHasText_)));
}

void TResident::SetTrayIcon(int index) {
    TrayIcon->SetPicture(index);
}

void TResident::TrayLeftClicked() {
    TrayMessageHandler(TrayMouse::LeftDown);
}

void TResident::TrayDoubleClicked() {
    TrayMessageHandler(TrayMouse::DoubleClick);
}

void TResident::TrayRightClicked() {
    TrayMessageHandler(TrayMouse::RightDown);
}

void TResident::TrayMessageHandler(TrayMouse mouse) {
    const QPoint cursor = QCursor::pos();
    switch (DecideTrayAction(mouse, trayEnabled_, settings_.SingleClickMode(), continuousMode_)) {
    case TrayAction::ShowRegistrationWindow:
        mainForm_->ShowRegistrationWindow();
        break;
    case TrayAction::OpenMenu:
        // Our own menu at the cursor; a hidden window cannot take the focus on X11, the menu
        // grabs keyboard and mouse itself.
        PopupMenu1->popup(cursor);
        break;
    case TrayAction::None:
        break;
    }
}

void TResident::SecondStartHandler() {
    // The memo list window is not modal in Qt's sense (the registration window takes input
    // beside it), yet it is what a later start should bring forward.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        modal = ReportWindow();
    const bool iconInTray = TrayIcon->IsShown() && TrayIcon->HostPresent();
    switch (DecideSecondStart(iconInTray, Clipboard().HasText(), modal != nullptr)) {
    case SecondStartAction::ShowRegistrationWindow:
        HookHotKey1HotKey(1, TActivation{});
        break;
    case SecondStartAction::RaiseModalWindow:
        modal->raise();
        modal->activateWindow();
        break;
    case SecondStartAction::OpenMenu:
        PopupMenu1->popup(QCursor::pos());
        break;
    }
}

void TResident::RegisterRequestHandler() {
    // The request carries no time of the user's key press: the focus is asked for as the
    // user's own all the same (window managers accept that for a window shown on request).
    HookHotKey1HotKey(1, TActivation{});
}

void TResident::NoTrayCheck() {
    if (TrayIcon->HostPresent() || HookHotKey1->IsRegistered(1))
        return;
    const std::string keyText = ShortCutText(settings_.UseHotKeyCtrl(), settings_.UseHotKeyShift(),
                                             settings_.UseHotKeyAlt(), settings_.HotKeyChar());
    const HotKeyCombination combination = settings_.HotKeyShortCut();
    const NoTrayOffer offer = ChooseNoTrayOffer(settings_.HotKeyEnabled(), combination != 0);
    // Said once per start and never stored: the next start without a tray says it again.
    TBoxCloser closer;
    connect(TrayIcon, &ITrayIcon::HostAppeared, &closer, &TBoxCloser::Close);
    if (!dialogs_.ShowUntil(Caption(NoTrayMessage(offer, keyText)), offer != NoTrayOffer::None,
                            closer))
        return;
    // The key first, then the setting: once the setting is on, the key is in place.
    const bool registered = HookHotKey1->AddHotKey(1, combination);
    if (offer == NoTrayOffer::SwitchOnHotKey) {
        const SettingsWriteResult written = settings_.SetHotKeyEnabled(true);
        if (!written.Ok)
            dialogs_.Error(QString::fromStdString(written.Message));
    }
    if (!registered)
        dialogs_.Information(Caption(HotKeyRefusedMessage(keyText)));
}

void TResident::PopupMenu1Popup() {
    const ResidentMenuState state =
        ResidentMenuFor(continuousMode_, reportLauncher_.WindowExists());
    AutoModeBtn->setText(QString::fromStdString(state.autoModeCaption));
    ViewMenuBtn->setEnabled(state.viewEnabled);
    OptMenuBtn->setEnabled(state.optionsEnabled);
    MenteMenuBtn->setEnabled(state.maintenanceEnabled);
    AutoModeBtn->setEnabled(true);
    ExitMenuBtn->setEnabled(true);
}

void TResident::RebuildViewMenu() {
    ViewMenuBtn->clear(); // deletes the actions the menu owns
    viewMenuItems_.clear();
    for (const Category& category : categoryList_) {
        // The name is the caption as is: an ampersand marks the accelerator.
        QAction* item =
            ViewMenuBtn->addAction(QString::fromStdString(CategoryDisplayName(category.Name)));
        // The entry stands for its file: the catalogue may be rescanned before the submenu is
        // rebuilt, and then a position would name another category.
        item->setData(QByteArray::fromStdString(category.File.string())); // bytes, maybe CP932
        viewMenuItems_.push_back(item);
    }
}

void TResident::ViewMenuItemClick(QAction* item) {
    if (std::find(viewMenuItems_.begin(), viewMenuItems_.end(), item) == viewMenuItems_.end())
        return;
    const std::filesystem::path file = item->data().toByteArray().toStdString();
    const std::optional<std::size_t> index = FindCategoryFile(categoryList_, file);
    if (!index || categoryList_[*index].Name.empty())
        return; // the category is gone: nothing opens
    reportLauncher_.Open(categoryList_[*index]);
}

void TResident::SetReportWindowFactory(TReportWindowFactory factory) {
    reportLauncher_.Factory = std::move(factory);
}

QWidget* TResident::ReportWindow() const {
    return reportLauncher_.Window();
}

// OptMenuBtnClick and the category maintenance commands live in TResidentMaintenance.cpp.

void TResident::AutoModeBtnClick() {
    if (continuousMode_) {
        continuousMode_ = false;
        UpdateTrayIcon();
        return;
    }
    AutoModeForm->SetStart(mainForm_->SelectedCategoryFile(), mainForm_->SubjectText());
    (void)dialogs_.Exec(*AutoModeForm, nullptr);
    if (continuousMode_)
        UpdateTrayIcon();
}

void TResident::ExitMenuBtnClick() {
    // The memo list window first, so that it is gone (and has written its settings) before the
    // event loop ends; its opening returns once the loop it waits in has ended.
    reportLauncher_.CloseWindow();
    mainForm_->hide();
    QApplication::quit();
}

} // namespace snipcase
