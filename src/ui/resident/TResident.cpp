#include "ui/resident/TResident.h"

#include "core/settings/MyIniFile.h"
#include "core/store/Catalogue.h"
#include "platform/Application.h"
#include "platform/DesktopServices.h"
#include "ui/report/TVersionForm.h"
#include "ui/resident/ConflictMerge.h"
#include "ui/resident/TAutoModeForm.h"
#include "ui/search/TGrepDataForm.h"
#include "ui/shell/TMainForm.h"

#include <QTimer>

namespace snipcase {

TResident::TResident(const TProgramPaths& paths, TMyIniFile& settings, TDesktopServices& desktop,
                     IDialogs& dialogs, QObject* parent)
    : QObject(parent), paths_(paths), settings_(settings), desktop_(desktop), dialogs_(dialogs),
      mainForm_(std::make_unique<TMainForm>(*this)), reportLauncher_(*this), maintenance_(*this) {
    connect(this, &TResident::CatalogueChanged, this,
            [this] { reportLauncher_.CatalogueChanged(); });
    CreateResidentMenu();
    FormCreate();
    // The dialogs that live for the whole run, in their start-up order: the options dialog
    // (built on first use by the maintenance commands), the search dialog, the version dialog,
    // then the continuous memo dialog. The registration window owns them, so that they show
    // over it.
    GrepDataForm1 = new TGrepDataForm(mainForm_.get());
    VersionForm1 = new TVersionForm(mainForm_.get());
    AutoModeForm = new TAutoModeForm(categoryList_, mainForm_.get());
    connect(AutoModeForm, &TAutoModeForm::Started, this, &TResident::StartContinuousMode);
}

TResident::~TResident() {
    FormDestroy();
}

void TResident::FormCreate() {
    clipboardHasText_ = false;
    trayEnabled_ = true;
    TrayIcon = &desktop_.Tray();
    connect(TrayIcon, &ITrayIcon::LeftClicked, this, Guarded(this, &TResident::TrayLeftClicked));
    connect(TrayIcon, &ITrayIcon::DoubleClicked, this,
            Guarded(this, &TResident::TrayDoubleClicked));
    connect(TrayIcon, &ITrayIcon::RightClicked, this, Guarded(this, &TResident::TrayRightClicked));

    // The settings object is main()'s, created before the resident program.
    HookHotKey1 = &desktop_.HotKeys();
    connect(HookHotKey1, &IHotKeySource::OnHotKey, this,
            Guarded(this, &TResident::HookHotKey1HotKey));
    if (settings_.HotKeyEnabled())
        HookHotKey1->AddHotKey(1, settings_.HotKeyShortCut()); // a refused key is silent

    connect(&Clipboard(), &IClipboardSource::Changed, this,
            Guarded(this, &TResident::DrawClipboardHandler));
    logDir_ = paths_.LogDir;
    RescanCategories();
    RebuildViewMenu();
    mainForm_->Start();
    WatchCatalogue();
    continuousMode_ = false;
    // Whatever the clipboard holds at start counts as the first change.
    DrawClipboardHandler();
}

void TResident::FormDestroy() {
    disconnect(&Clipboard(), nullptr, this, nullptr);
    const SettingsWriteResult written = settings_.SetLastName(mainForm_->SelectedCategoryName());
    if (!written.Ok)
        ReportApplicationError(QString::fromStdString(written.Message));
    // The services outlive the resident program: what it set up there ends with it.
    disconnect(HookHotKey1, nullptr, this, nullptr);
    disconnect(TrayIcon, nullptr, this, nullptr);
    (void)HookHotKey1->RemoveHotKey(1);
    TrayIcon->Hide();
}

bool TResident::InitTrayIcon() {
    UpdateTrayIcon();
    QTimer::singleShot(NoTrayNoticeDelayMs, this, Guarded(this, &TResident::NoTrayCheck));
    return TrayIcon->Show();
}

IClipboardSource& TResident::Clipboard() {
    return desktop_.Clipboard();
}

void TResident::RescanCategories() {
    categoryList_ = snipcase::RescanCategories(logDir_);
    if (conflictMerge_ != nullptr)
        conflictMerge_->CatalogueChanged(categoryList_);
}

void TResident::SetTrayEnabled(bool enabled) {
    trayEnabled_ = enabled;
    UpdateTrayIcon();
}

void TResident::StartContinuousMode(int row, const QString& subject) {
    continuousMode_ = true;
    mainForm_->SetContinuousTarget(row, subject);
}

void TResident::CategoryCreated() {
    emit CatalogueChanged();
}

} // namespace snipcase
