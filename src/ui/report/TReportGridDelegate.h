#pragma once

// Paints the grid's number column: the record number right-aligned, 5 pixels from the cell's
// right edge, and the mark picture at the cell's top left when the record is marked.

#include <QPixmap>
#include <QStyledItemDelegate>

namespace snipcase {

class TReportGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TReportGridDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The painted width of record number number in metrics' font.
    static int NumberTextWidth(const QFontMetrics& metrics, qulonglong number);

private:
    QPixmap mark_;
};

} // namespace snipcase
