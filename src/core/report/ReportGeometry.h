#pragma once

// The memo list window's size rules, apart from the window: where it opens, how high the
// memo editor starts, how the bottom pane keeps the grid visible, how wide the grid's columns
// start, and which column widths are worth writing back to the settings.

#include <array>
#include <optional>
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

inline constexpr int ReportSavedColumns = 5;              // columns 1..5 have a ColWidth setting
using ColumnWidths = std::array<int, ReportSavedColumns>; // columns 1..5, in pixels

// The number column is never stored and never narrower than this.
inline constexpr int NumberColumnMinimum = 45;
// The number is painted right-aligned this many pixels before the cell's right edge...
inline constexpr int NumberRightGap = 5;
// ...and keeps at least this many pixels clear at the cell's left edge.
inline constexpr int NumberLeftGap = 2;

// The number column's width for the highest record number: numberTextWidth is that number's
// width in the grid's font, gridLine the pixels the grid's line takes from every cell.
int NumberColumnWidth(int numberTextWidth, int gridLine);

// What a column needs to show its widest text and its header whole, as the window measured
// them in its fonts; 0 where nothing was measured.
struct ColumnNeed {
    int Cell = 0;   // the widest data text with the cell's padding and grid line
    int Header = 0; // the header text with its padding and, for a sorting column, the picture
};

// The widths of columns 1..5 when the window opens: a stored ColWidthN as it stands (the
// user chose it); otherwise the default, widened to what the column needs in the font at
// hand (the defaults were chosen for another font).
ColumnWidths OpeningColumnWidths(const std::array<std::optional<int>, ReportSavedColumns>& stored,
                                 const ColumnWidths& defaults,
                                 const std::array<ColumnNeed, ReportSavedColumns>& needs);

// The columns (1..5) the user resized: those whose width differs from the width shown when
// the window opened, in column order. Only these are written back, so a width the program
// chose itself is never stored and is chosen afresh at the next opening.
std::vector<int> ChangedColumnWidths(const ColumnWidths& shownAtOpening,
                                     const ColumnWidths& current);

} // namespace snipcase
