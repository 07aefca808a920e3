#include "core/report/ReportGeometry.h"

#include <algorithm>

namespace snipcase {

ReportPlacement RestoreReportPlacement(const WindowBounds& saved, const WindowBounds& desktop) {
    if (saved.Width > 100 && saved.Height > 100 && saved.Left > -50 && saved.Top > -50)
        return ReportPlacement{true, saved};
    WindowBounds centred;
    centred.Width = ReportDesignWidth;
    centred.Height = ReportDesignHeight;
    centred.Left = desktop.Left + (desktop.Width - ReportDesignWidth) / 2;
    centred.Top = desktop.Top + (desktop.Height - ReportDesignHeight) / 2;
    return ReportPlacement{false, centred};
}

int InitialEditorHeight(int clientHeight, int savedMemoHeight) {
    if (savedMemoHeight < 10 || savedMemoHeight > clientHeight)
        return clientHeight / 2;
    return savedMemoHeight;
}

int BottomPaneHeight(int bottomHeight, int mainClientHeight) {
    return bottomHeight >= mainClientHeight ? mainClientHeight / 2 : bottomHeight;
}

int NumberColumnWidth(int numberTextWidth, int gridLine) {
    return std::max(NumberColumnMinimum,
                    NumberLeftGap + numberTextWidth + NumberRightGap + gridLine);
}

ColumnWidths OpeningColumnWidths(const std::array<std::optional<int>, ReportSavedColumns>& stored,
                                 const ColumnWidths& defaults,
                                 const std::array<ColumnNeed, ReportSavedColumns>& needs) {
    ColumnWidths widths{};
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = stored[i].value_or(std::max({defaults[i], needs[i].Cell, needs[i].Header}));
    return widths;
}

std::vector<int> ChangedColumnWidths(const ColumnWidths& shownAtOpening,
                                     const ColumnWidths& current) {
    std::vector<int> changed;
    for (int i = 0; i < ReportSavedColumns; ++i)
        if (shownAtOpening[static_cast<std::size_t>(i)] != current[static_cast<std::size_t>(i)])
            changed.push_back(i + 1);
    return changed;
}

WindowPoint CentredOver(const WindowBounds& window, int dialogWidth, int dialogHeight) {
    // C++ integer division truncates toward zero, as the rule asks.
    return {window.Left + (window.Width - dialogWidth) / 2,
            window.Top + (window.Height - dialogHeight) / 2};
}

} // namespace snipcase
