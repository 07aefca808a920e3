#include "core/shell/ShellRules.h"

#include "core/text/Cp932.h"

#include <algorithm>

namespace snipcase {

std::string CopyCaptionFromSelection(std::string_view selection) {
    const std::string_view trimmed = TrimBytes(selection);
    std::string caption;
    if (trimmed.size() > CopyCaptionLimit) {
        // The 40th byte is judged from the start of the text, so a trail byte that happens to
        // lie in the lead-byte range does not count.
        const std::size_t fortieth = CopyCaptionLimit - 1;
        const bool splitsCharacter =
            IsCharStart(trimmed, fortieth) && IsLeadByte(trimmed[fortieth]);
        caption.assign(trimmed.substr(0, CopyCaptionLimit + (splitsCharacter ? 1 : 0)));
        caption += "...";
    } else {
        caption.assign(trimmed);
    }
    for (const char removed : {'\t', '\n', '\r'})
        caption.erase(std::remove(caption.begin(), caption.end(), removed), caption.end());
    return caption;
}

void AddToSubjectHistory(std::vector<std::string>& history, std::string_view subject) {
    const std::string_view trimmed = TrimBytes(subject);
    if (trimmed.empty())
        return;
    if (std::find(history.begin(), history.end(), trimmed) != history.end())
        return;
    history.emplace_back(trimmed);
    if (history.size() > SubjectHistoryLimit)
        history.erase(history.begin());
}

std::string MissingCategoryMessage(std::string_view fileComboText, bool comboHasEntries) {
    if (!TrimBytes(fileComboText).empty())
        return {};
    if (comboHasEntries)
        return "分類を選択してください";
    return "分類が作成されていません。[新たな分類を作成]で分類を作成してください";
}

TrayPictureId ChooseTrayPicture(bool continuousMode, bool trayEnabled, bool clipboardHasText) {
    if (continuousMode)
        return TrayPictureId::Continuous;
    if (trayEnabled)
        return clipboardHasText ? TrayPictureId::IdleWithText : TrayPictureId::Idle;
    return TrayPictureId::Busy;
}

TrayAction DecideTrayAction(TrayMouse mouse, bool trayEnabled, bool singleClickMode,
                            bool continuousMode) {
    if (!trayEnabled)
        return TrayAction::None;
    switch (mouse) {
    case TrayMouse::LeftDown:
        return singleClickMode && !continuousMode ? TrayAction::ShowRegistrationWindow
                                                  : TrayAction::None;
    case TrayMouse::DoubleClick:
        return !singleClickMode && !continuousMode ? TrayAction::ShowRegistrationWindow
                                                   : TrayAction::None;
    case TrayMouse::RightDown:
        return TrayAction::OpenMenu;
    case TrayMouse::Other:
        break;
    }
    return TrayAction::None;
}

ResidentMenuState ResidentMenuFor(bool continuousMode, bool reportWindowExists) {
    ResidentMenuState state;
    state.autoModeCaption = continuousMode ? AutoModeEndCaption : AutoModeStartCaption;
    state.viewEnabled = !continuousMode && !reportWindowExists;
    state.optionsEnabled = !continuousMode;
    state.maintenanceEnabled = !continuousMode && !reportWindowExists;
    return state;
}

SecondStartAction DecideSecondStart(bool iconInTray, bool clipboardHasText, bool modalWindowOpen) {
    if (iconInTray && clipboardHasText)
        return SecondStartAction::ShowRegistrationWindow;
    return modalWindowOpen ? SecondStartAction::RaiseModalWindow : SecondStartAction::OpenMenu;
}

NoTrayOffer ChooseNoTrayOffer(bool hotKeyEnabled, bool hotKeyUsable) {
    if (!hotKeyUsable)
        return NoTrayOffer::None;
    return hotKeyEnabled ? NoTrayOffer::RetryHotKey : NoTrayOffer::SwitchOnHotKey;
}

std::string NoTrayMessage(NoTrayOffer offer, std::string_view hotKeyText) {
    const std::string key(hotKeyText);
    std::string text = "通知領域(トレイ)が見つからないため、Snipcase のアイコンを表示できません。"
                       "Snipcase は動いています。\n"
                       "もう一度 Snipcase を起動すると、マウスポインタの位置にメニュー(表示・設定・"
                       "終了など)を開きます。\n\n";
    switch (offer) {
    case NoTrayOffer::SwitchOnHotKey:
        text += "ホットキー " + key + " を有効にしますか？\n有効にすると、" + key +
                " でクリップボードの文字列をメモとして登録できます。";
        break;
    case NoTrayOffer::RetryHotKey:
        text += "ホットキー " + key +
                " は他のプログラムが使っているため登録できませんでした。もう一度登録しますか？";
        break;
    case NoTrayOffer::None:
        text += "メニューの「設定」でホットキーを選べます。";
        break;
    }
    return text;
}

std::string HotKeyRefusedMessage(std::string_view hotKeyText) {
    return "ホットキー " + std::string(hotKeyText) +
           " は他のプログラムが使っているため登録できませんでした。"
           "メニューの「設定」で別のキーを選べます。";
}

} // namespace snipcase
