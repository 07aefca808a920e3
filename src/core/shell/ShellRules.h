#pragma once

// Rules of the resident shell that need no window: the subject taken from a selection, the
// subject history, the tray picture and what a tray click does. Kept free of Qt so that tests
// reach them without a display.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

inline constexpr std::size_t SubjectHistoryLimit = 5;
inline constexpr std::size_t CopyCaptionLimit = 40;

// The subject made from an editor selection: trimmed, cut to 40 bytes (41 when the 40th byte
// opens a double-byte character) with "..." appended when longer, then without tabs and line
// breaks.
std::string CopyCaptionFromSelection(std::string_view selection);

// Adds a subject to the history: trimmed, ignored when empty or already present (exact
// comparison); the oldest entry leaves when more than five are held.
void AddToSubjectHistory(std::vector<std::string>& history, std::string_view subject);

// The message for OK without a category; empty when a category is chosen.
std::string MissingCategoryMessage(std::string_view fileComboText, bool comboHasEntries);

// Indexes of the seven tray pictures.
enum class TrayPictureId : int {
    Idle = 0,
    IdleWithText = 1,
    Busy = 2,
    Continuous = 3,
    StoreFrame3 = 4,
    StoreFrame2 = 5,
    StoreFrame1 = 6,
};

TrayPictureId ChooseTrayPicture(bool continuousMode, bool trayEnabled, bool clipboardHasText);

enum class TrayMouse { LeftDown, DoubleClick, RightDown, Other };
enum class TrayAction { None, ShowRegistrationWindow, OpenMenu };

TrayAction DecideTrayAction(TrayMouse mouse, bool trayEnabled, bool singleClickMode,
                            bool continuousMode);

// Enabling and captions of the resident menu, set each time it opens. While a memo list
// window exists no second one may open and nothing may change its file's layout, so View and
// the category maintenance stay disabled then, whatever TrayEnabled says.
struct ResidentMenuState final {
    std::string autoModeCaption;
    bool viewEnabled = true;
    bool optionsEnabled = true;
    bool maintenanceEnabled = true;
};
ResidentMenuState ResidentMenuFor(bool continuousMode, bool reportWindowExists);

inline constexpr std::string_view AutoModeStartCaption = "連続メモ開始(&A)";
inline constexpr std::string_view AutoModeEndCaption = "連続メモ終了(&A)";

// What the running copy does when a later start asks it to come forward: what the hot key
// does while its icon sits in a tray and the clipboard holds text; else its resident menu at
// the pointer, so that View, Settings and Exit stay reachable without a tray. While one of
// its modal windows is open that window comes to the front instead of the menu.
enum class SecondStartAction { ShowRegistrationWindow, RaiseModalWindow, OpenMenu };
SecondStartAction DecideSecondStart(bool iconInTray, bool clipboardHasText, bool modalWindowOpen);

// The notice given once per start when, NoTrayNoticeDelayMs after start, no tray host holds
// the icon and no hot key works; it offers what the settings allow.
inline constexpr int NoTrayNoticeDelayMs = 5000;
enum class NoTrayOffer {
    SwitchOnHotKey, // the hot key is off: offer to switch it on
    RetryHotKey,    // it is on, but another program holds the key: offer to try again
    None,           // the settings name no usable key
};
NoTrayOffer ChooseNoTrayOffer(bool hotKeyEnabled, bool hotKeyUsable);
// The notice's text (UTF-8); hotKeyText names the key as the settings do ("Ctrl+Alt+C").
std::string NoTrayMessage(NoTrayOffer offer, std::string_view hotKeyText);
// The message when the key the notice offered could not be registered (UTF-8).
std::string HotKeyRefusedMessage(std::string_view hotKeyText);

} // namespace snipcase
