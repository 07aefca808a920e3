// The tray icon and the resident menu of the registration window.

#include "core/settings/HotKey.h"
#include "core/text/Cp932.h"
#include "platform/ClipboardSource.h"
#include "platform/Dialogs.h"
#include "platform/HookHotKey.h"
#include "platform/TrayIcon.h"
#include "ui/shell/ShellRules.h"
#include "ui/shell/TAutoModeForm.h"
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

void TMainForm::CreateResidentMenu() {
    PopupMenu1 = new QMenu(this);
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

    connect(PopupMenu1, &QMenu::aboutToShow, this, &TMainForm::PopupMenu1Popup);
    connect(AutoModeBtn, &QAction::triggered, this, &TMainForm::AutoModeBtnClick);
    connect(ViewMenuBtn, &QMenu::triggered, this, &TMainForm::ViewMenuItemClick);
    connect(OptMenuBtn, &QAction::triggered, this, &TMainForm::OptMenuBtnClick);
    connect(DeleteMenuBtn, &QAction::triggered, this, &TMainForm::DeleteMenuBtnClick);
    connect(RenameMenuBtn, &QAction::triggered, this, &TMainForm::RenameMenuBtnClick);
    connect(PackMenuBtn, &QAction::triggered, this, &TMainForm::PackMenuBtnClick);
    connect(ExitMenuBtn, &QAction::triggered, this, &TMainForm::ExitMenuBtnClick);
}

void TMainForm::UpdateTrayIcon() {
    SetTrayIcon(static_cast<int>(ChooseTrayPicture(ContinuousMode, TrayEnabled, ClipboardHasText)));
}

void TMainForm::SetTrayIcon(int index) {
    TrayIcon->SetPicture(index);
}

void TMainForm::TrayLeftClicked() {
    TrayMessageHandler(TrayMouse::LeftDown);
}

void TMainForm::TrayDoubleClicked() {
    TrayMessageHandler(TrayMouse::DoubleClick);
}

void TMainForm::TrayRightClicked() {
    TrayMessageHandler(TrayMouse::RightDown);
}

void TMainForm::TrayMessageHandler(TrayMouse mouse) {
    const QPoint cursor = QCursor::pos();
    switch (DecideTrayAction(mouse, TrayEnabled, Settings->SingleClickMode(), ContinuousMode)) {
    case TrayAction::ShowRegistrationWindow:
        ShowRegistrationWindow();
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

void TMainForm::SecondStartHandler() {
    QWidget* modal = QApplication::activeModalWidget();
    const bool iconInTray = TrayIcon->IsShown() && TrayIcon->HostPresent();
    switch (DecideSecondStart(iconInTray, clipboard_.HasText(), modal != nullptr)) {
    case SecondStartAction::ShowRegistrationWindow:
        HookHotKey1HotKey(1);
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

void TMainForm::NoTrayCheck() {
    if (TrayIcon->HostPresent() || HookHotKey1->IsRegistered(1))
        return;
    const std::string keyText = ShortCutText(Settings->UseHotKeyCtrl(), Settings->UseHotKeyShift(),
                                             Settings->UseHotKeyAlt(), Settings->HotKeyChar());
    const HotKeyCombination combination = Settings->HotKeyShortCut();
    const NoTrayOffer offer = ChooseNoTrayOffer(Settings->HotKeyEnabled(), combination != 0);
    // Said once per start and never stored: the next start without a tray says it again.
    TBoxCloser closer;
    connect(TrayIcon, &TTrayIcon::HostAppeared, &closer, &TBoxCloser::Close);
    if (!dialogs_.ShowUntil(Caption(NoTrayMessage(offer, keyText)), offer != NoTrayOffer::None,
                            closer))
        return;
    // The key first, then the setting: once the setting is on, the key is in place.
    const bool registered = HookHotKey1->AddHotKey(1, combination);
    if (offer == NoTrayOffer::SwitchOnHotKey) {
        const SettingsWriteResult written = Settings->SetHotKeyEnabled(true);
        if (!written)
            dialogs_.Error(QString::fromStdString(written.Message()));
    }
    if (!registered)
        dialogs_.Information(Caption(HotKeyRefusedMessage(keyText)));
}

void TMainForm::PopupMenu1Popup() {
    const ResidentMenuState state = ResidentMenuFor(ContinuousMode);
    AutoModeBtn->setText(QString::fromStdString(state.autoModeCaption));
    ViewMenuBtn->setEnabled(state.viewEnabled);
    OptMenuBtn->setEnabled(state.optionsEnabled);
    MenteMenuBtn->setEnabled(state.maintenanceEnabled);
    AutoModeBtn->setEnabled(true);
    ExitMenuBtn->setEnabled(true);
}

void TMainForm::RebuildViewMenu() {
    ViewMenuBtn->clear(); // deletes the actions the menu owns
    ViewMenuItems.clear();
    for (const Category& category : CategoryList) {
        // The name is the caption as is: an ampersand marks the accelerator.
        QAction* item = ViewMenuBtn->addAction(QString::fromStdString(Cp932ToUtf8(category.Name)));
        ViewMenuItems.push_back(item);
    }
}

void TMainForm::ViewMenuItemClick(QAction* item) {
    const auto found = std::find(ViewMenuItems.begin(), ViewMenuItems.end(), item);
    if (found == ViewMenuItems.end())
        return;
    const auto index = static_cast<std::size_t>(found - ViewMenuItems.begin());
    if (index >= CategoryList.size() || CategoryList[index].Name.empty())
        return;
    ReportCategory = CategoryList[index].Name;
    ReportFilePath = CategoryList[index].File;
    TrayEnabled = false;
    UpdateTrayIcon();
    ShowReportWindow();
    TrayEnabled = true;
    UpdateTrayIcon();
}

// The memo list window arrives with its own issue; until then the View entries only bracket
// the (absent) window with the busy tray picture.
void TMainForm::ShowReportWindow() {}

// OptMenuBtnClick and the category maintenance commands live in MainFormMaintenance.cpp.

void TMainForm::AutoModeBtnClick() {
    if (ContinuousMode) {
        ContinuousMode = false;
        UpdateTrayIcon();
        return;
    }
    AutoModeForm->exec();
    if (ContinuousMode)
        UpdateTrayIcon();
}

void TMainForm::ExitMenuBtnClick() {
    hide();
    QApplication::quit();
}

} // namespace snipcase
