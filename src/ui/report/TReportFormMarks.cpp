#include "ui/report/TReportForm.h"

#include "ui/editor/TEditor.h"
#include "ui/report/TReportModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>

namespace snipcase {

namespace {

// Pixels either side of a section border where a press resizes the column instead of sorting.
constexpr int ResizeGrip = 3;

bool NearSectionBorder(const QHeaderView& header, int x) {
    for (int column = 0; column < header.count(); ++column) {
        const int border = header.sectionViewportPosition(column) + header.sectionSize(column);
        if (std::abs(x - border) <= ResizeGrip)
            return true;
    }
    return false;
}

} // namespace

bool TReportForm::eventFilter(QObject* watched, QEvent* event) {
    if (ReportGrid != nullptr && watched == ReportGrid->horizontalHeader()->viewport() &&
        event->type() == QEvent::MouseButtonPress) {
        // Any button, any modifier sorts, on the press; a press on a border resizes.
        const auto* press = static_cast<QMouseEvent*>(event);
        const QHeaderView& header = *ReportGrid->horizontalHeader();
        const int x = press->position().toPoint().x();
        if (!NearSectionBorder(header, x))
            Guard([&] { HeaderMouseDown(header.logicalIndexAt(x)); });
    } else if (ReportGrid != nullptr && watched == ReportGrid->viewport() &&
               (event->type() == QEvent::MouseButtonPress ||
                event->type() == QEvent::MouseButtonDblClick)) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->position().toPoint();
        const int column = ReportGrid->columnAt(at.x());
        const int row = ReportGrid->rowAt(at.y());
        if (column == NoColumn && row >= 0) {
            bool handled = false;
            Guard([&] { handled = ReportGridMouseDown(column, row + 1); });
            return handled || list_.ListEmpty();
        }
    } else if (watched == MainPanel && event->type() == QEvent::Resize) {
        Guard([this] { MainPanelResize(); });
    } else if (Editor1 != nullptr && watched == Editor1 && event->type() == QEvent::Resize) {
        Guard([this] { Editor1Resize(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TReportForm::ReportGridMouseDown(int column, int row) {
    if (list_.ListEmpty() || column != NoColumn || !list_.RecordAt(row))
        return false;
    ReportGrid->selectionModel()->setCurrentIndex(model_->index(row - 1, NoColumn),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    list_.ToggleMark(row);
    model_->RowsChanged();
    return true;
}

void TReportForm::ActAddMarkExecute() {
    const auto [top, bottom] = SelectedRange();
    if (list_.Mark(top, bottom) > 0)
        model_->RowsChanged();
}

void TReportForm::ActRemoveMarkExecute() {
    const auto [top, bottom] = SelectedRange();
    if (list_.Unmark(top, bottom) > 0)
        model_->RowsChanged();
}

void TReportForm::ActNextMarkExecute() {
    if (const std::optional<int> row = list_.NextMark(CurrentRow()))
        SetCurrentRow(*row);
}

void TReportForm::ActPrevMarkExecute() {
    if (const std::optional<int> row = list_.PrevMark(CurrentRow()))
        SetCurrentRow(*row);
}

} // namespace snipcase
