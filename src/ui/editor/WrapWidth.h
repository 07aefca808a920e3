#pragma once

// The wrap width of a memo editor, in single-byte columns, from its pixel geometry. Kept free of
// Qt so that tests reach it without a display.

#include <optional>

namespace snipcase {

inline constexpr int MinWrapWidth = 20;
inline constexpr int MaxWrapWidth = 250;
inline constexpr int DefaultWrapWidth = 80;

struct EditorGeometry final {
    int width = 0;       // the editor's outer width in pixels
    int leftMargin = 0;  // pixels before the first column
    int columnWidth = 0; // one single-byte character cell in pixels; 0 while unknown
    bool verticalScrollBar = false;
    int scrollBarExtent = 0; // the style's width of a vertical scroll bar
};

// Keeps a wrap width inside the range the editor accepts.
constexpr int ClampWrapWidth(int columns) noexcept {
    return columns < MinWrapWidth ? MinWrapWidth
                                  : (columns > MaxWrapWidth ? MaxWrapWidth : columns);
}

// The number of columns that fit the editor, clamped; nothing while the column width is unknown,
// in which case the editor keeps the width it has.
constexpr std::optional<int> FitWrapWidth(const EditorGeometry& g) noexcept {
    if (g.columnWidth <= 0)
        return std::nullopt;
    int w = g.width - g.leftMargin - g.columnWidth / 2;
    if (g.verticalScrollBar)
        w -= g.scrollBarExtent;
    return ClampWrapWidth(w / g.columnWidth);
}

} // namespace snipcase
