#include "ui/resident/MaintenanceCommands.h"

#include "core/settings/MyIniFile.h"
#include "core/store/Catalogue.h"
#include "core/store/Compaction.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/QtCp932.h"
#include "ui/settings/TSetOptionsForm.h"
#include "ui/store/TFileSelectForm.h"
#include "ui/widgets/TrayBusy.h"

#include <QLabel>

namespace snipcase {

namespace {

QString ShownName(std::string_view name) {
    return QString::fromStdString(CategoryDisplayName(name));
}
QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

HotKeyState CurrentHotKeyState(const TMyIniFile& settings) {
    return {settings.HotKeyEnabled(), settings.HotKeyChar(), settings.UseHotKeyCtrl(),
            settings.UseHotKeyShift(), settings.UseHotKeyAlt()};
}

TMaintenanceCommands::TMaintenanceCommands(IMaintenanceHost& host) : host_(host) {}

TSetOptionsForm& TMaintenanceCommands::OptionsForm() {
    if (optionsForm_ == nullptr)
        optionsForm_ = new TSetOptionsForm(host_.Settings(), host_.Dialogs(), host_.HostWindow());
    return *optionsForm_;
}

void TMaintenanceCommands::OptMenuBtnClick() {
    const HotKeyState before = CurrentHotKeyState(host_.Settings());
    {
        TTrayBusy busy(host_);
        OptionsForm().ShowDesktopTrigger(host_.DesktopHotKeyTrigger());
        // A command of the tray menu: the whole program waits for the dialog.
        (void)host_.Dialogs().Exec(OptionsForm(), nullptr);
    }
    // Confirmed or cancelled alike: unchanged settings decide on no call at all.
    const HotKeyChange change = DecideHotKeyChange(before, CurrentHotKeyState(host_.Settings()));
    if (change != HotKeyChange::None)
        host_.ApplyHotKeyChange(change, host_.Settings().HotKeyShortCut());
}

std::optional<Category> TMaintenanceCommands::ChooseCategory(const QString& message) {
    TFileSelectForm chooser(host_.HostWindow());
    chooser.MessageLabel->setText(message);
    chooser.ListAllCategories = true;
    chooser.SetCatalogue(host_.Categories(), {});
    {
        TTrayBusy busy(host_);
        (void)host_.Dialogs().Exec(chooser, nullptr);
    }
    if (chooser.ChosenCategory().empty())
        return std::nullopt;
    return Category{chooser.ChosenCategory(), chooser.ChosenCategoryPath()};
}

void TMaintenanceCommands::DeleteMenuBtnClick() {
    const std::optional<Category> chosen =
        ChooseCategory(QStringLiteral("削除する分類を選択します"));
    if (!chosen)
        return;
    const QString question = QStringLiteral("分類名: ") + ShownName(chosen->Name) +
                             QStringLiteral(" を削除します。よろしいですか？");
    if (!host_.Dialogs().WarningOkCancel(question))
        return;
    const CategoryResult result = DeleteCategory(*chosen);
    if (!result.Ok) {
        host_.Dialogs().Error(FromUtf8(result.Message));
        return;
    }
    RefreshCatalogue(std::nullopt);
}

void TMaintenanceCommands::RenameMenuBtnClick() {
    const std::optional<Category> chosen =
        ChooseCategory(QStringLiteral("名称変更する分類を選択します"));
    if (!chosen)
        return;
    QString value = ShownName(chosen->Name);
    if (!host_.Dialogs().InputBox(QStringLiteral("分類名の変更"),
                                  QStringLiteral("新しい分類名を入力してください"), value))
        return;
    // Every refusal ends the command; the user starts it again from the menu.
    const TypedCategoryName typed = CheckTypedCategoryName(value.toStdString(), host_.Categories());
    if (typed.Check != NameCheck::Ok) {
        host_.Dialogs().Information(FromUtf8(RenameNameMessage(typed.Check)));
        return;
    }
    const CategoryResult result = RenameCategory(*chosen, typed.Name);
    if (!result.Ok) {
        host_.Dialogs().Error(FromUtf8(result.Message));
        return;
    }
    RefreshCatalogue(CategoryRenaming{chosen->File, result.File});
}

void TMaintenanceCommands::PackMenuBtnClick() {
    const std::optional<Category> chosen =
        ChooseCategory(QStringLiteral("最適化する分類を選択します"));
    if (!chosen)
        return;
    CompactionResult result;
    {
        THourglass hourglass;
        result = CompactCategoryFile(chosen->File, CompactionWorkFile(chosen->File));
    }
    if (result.Status == CompactionStatus::Done)
        host_.Dialogs().Information(FromUtf8(result.Message));
    else
        host_.Dialogs().Error(FromUtf8(result.Message));
}

void TMaintenanceCommands::RefreshCatalogue(const std::optional<CategoryRenaming>& renaming) {
    const std::filesystem::path selected = host_.SelectedCategoryFile();
    host_.RescanCategories();
    host_.RebuildViewMenu();
    host_.ShowCatalogue(SelectAfterCategoryChange(host_.Categories(), selected, renaming));
}

} // namespace snipcase
