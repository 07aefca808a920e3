#pragma once

// The memo list window's size rules, apart from the window: where it opens, how high the
// memo editor starts, how the bottom pane keeps the grid visible, and which column widths
// are worth writing back to the settings.

#include <array>
#include <vector>

namespace snipcase {

struct WindowBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

inline constexpr int ReportDesignWidth = 690;
inline constexpr int ReportDesignHeight = 511;

struct ReportPlacement {
    bool Saved = false;  // true: the saved bounds are used as they are
    WindowBounds Bounds; // the outer frame's bounds
};

// The saved Left, Top, Width and Height (0 when never written) are used only when Width and
// Height exceed 100 and Left and Top exceed -50; otherwise the window keeps its designed
// 690 x 511 and is centred on desktop (halves rounded toward zero).
ReportPlacement RestoreReportPlacement(const WindowBounds& saved, const WindowBounds& desktop);

// The memo editor's starting height for a client height below the menu bar and the saved
// MemoHeight: half the client height when the saved value is below 10 or above the client
// height, else the saved value.
int InitialEditorHeight(int clientHeight, int savedMemoHeight);

// The bottom pane's height after the main pane changed size: halved to half the main pane's
// client height when it would fill all of it, else kept.
int BottomPaneHeight(int bottomHeight, int mainClientHeight);

// The top-left corner that centres a dialog of the given outer size over window (its outer
// bounds): window top + (window height - dialog height) / 2, left likewise with the widths,
// each half rounded toward zero (so a dialog larger than the window sticks out evenly).
struct WindowPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};
WindowPoint CentredOver(const WindowBounds& window, int dialogWidth, int dialogHeight);

inline constexpr int ReportSavedColumns = 5; // columns 1..5 have a ColWidth setting

// The columns (1..5) whose width differs from the stored ColWidthN, in column order.
std::vector<int> ChangedColumnWidths(const std::array<int, ReportSavedColumns>& stored,
                                     const std::array<int, ReportSavedColumns>& current);

} // namespace snipcase
