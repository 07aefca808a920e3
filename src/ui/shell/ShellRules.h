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

// Enabling and captions of the resident menu, set each time it opens.
struct ResidentMenuState final {
    std::string autoModeCaption;
    bool viewEnabled = true;
    bool optionsEnabled = true;
    bool maintenanceEnabled = true;
};
ResidentMenuState ResidentMenuFor(bool continuousMode);

inline constexpr std::string_view AutoModeStartCaption = "連続メモ開始(&A)";
inline constexpr std::string_view AutoModeEndCaption = "連続メモ終了(&A)";

} // namespace snipcase
