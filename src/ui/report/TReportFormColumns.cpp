// The grid's column widths: chosen at creation for the font at hand, the number column widened
// to the highest number after every load, and the widths the user set written back at close.

#include "ui/report/TReportForm.h"

#include "core/settings/MyIniFile.h"
#include "platform/TrayPictures.h"
#include "ui/report/TReportGridDelegate.h"
#include "ui/report/TReportModel.h"

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace snipcase {

namespace {

// The widest texts of the date and time columns: the digit 9 is among the widest digits of
// proportional faces, and no date or time is longer than eight characters.
constexpr const char* WidestDate = "99/99/99";
constexpr const char* WidestTime = "99:99:99";

// The pixels the grid's line takes from every cell.
int GridLine(const QTableView& grid) {
    return grid.showGrid() ? 1 : 0;
}

// A data cell's width for text: the style's padding around it, as the grid paints it.
int CellWidth(const QTableView& grid, const QString& text) {
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    option.fontMetrics = grid.fontMetrics();
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideNone;
    const QSize size =
        grid.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &grid);
    return size.width() + GridLine(grid);
}

// A header section's width for its text and, for a column that sorts, the sort picture.
int HeaderWidth(const QHeaderView& header, const QString& text, bool sorts) {
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.fontMetrics = header.fontMetrics();
    option.orientation = Qt::Horizontal;
    option.text = text;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (sorts)
        option.icon = QIcon(SortKeyPicture());
    return header.style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header)
        .width();
}

} // namespace

std::array<ColumnNeed, ReportSavedColumns> TReportForm::MeasureColumnNeeds() const {
    std::array<ColumnNeed, ReportSavedColumns> needs{};
    const std::pair<int, const char*> widest[] = {{DateColumn, WidestDate},
                                                  {TimeColumn, WidestTime}};
    for (const auto& [column, text] : widest) {
        const QString header = model_->headerData(column, Qt::Horizontal).toString();
        needs[static_cast<std::size_t>(column - 1)] = {
            CellWidth(*ReportGrid, QString::fromLatin1(text)),
            HeaderWidth(*ReportGrid->horizontalHeader(), header, MemoList::SortKeyOf(column) >= 0)};
    }
    return needs;
}

void TReportForm::SetUpColumnWidths(const TMyIniFile& settings) {
    numberWidth_ = ReportGrid->columnWidth(NoColumn); // the program's own, to be fitted
    FitNumberColumn();
    std::array<std::optional<int>, ReportSavedColumns> stored{};
    ColumnWidths defaults{};
    for (int column = 1; column <= ReportSavedColumns; ++column) {
        const auto i = static_cast<std::size_t>(column - 1);
        defaults[i] = settings.ColWidth(column);
        if (settings.ColWidthStored(column))
            stored[i] = settings.ColWidth(column);
    }
    shownWidths_ = OpeningColumnWidths(stored, defaults, MeasureColumnNeeds());
    for (int column = 1; column <= ReportSavedColumns; ++column)
        ReportGrid->setColumnWidth(column, shownWidths_[static_cast<std::size_t>(column - 1)]);
}

void TReportForm::WriteResizedColumnWidths(TMyIniFile& settings) const {
    ColumnWidths current{};
    for (int column = 1; column <= ReportSavedColumns; ++column)
        current[static_cast<std::size_t>(column - 1)] = ReportGrid->columnWidth(column);
    for (const int column : ChangedColumnWidths(shownWidths_, current))
        ThrowIfFailed(settings.SetColWidth(column, current[static_cast<std::size_t>(column - 1)]));
}

// The highest number is the count of the category's records. A width the user set by hand is
// only ever widened; one the program chose follows the count both ways.
void TReportForm::FitNumberColumn() {
    const auto highest = static_cast<qulonglong>(list_.Records().size());
    const int width =
        NumberColumnWidth(TReportGridDelegate::NumberTextWidth(ReportGrid->fontMetrics(), highest),
                          GridLine(*ReportGrid));
    const int shown = ReportGrid->columnWidth(NoColumn);
    if (shown == numberWidth_ || shown < width)
        ReportGrid->setColumnWidth(NoColumn, width);
    numberWidth_ = ReportGrid->columnWidth(NoColumn);
}

} // namespace snipcase
