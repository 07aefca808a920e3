#pragma once

// The memo grid's model: a read-only table over the memo list. Grid row r (from 1) is model
// row r-1; the list decides which record that is. Nothing here reads the category file: the
// grid paints from the in-memory index only. The order is the list's own (each narrowing
// level keeps its order), so there is no sort proxy; the window tells the model what changed.

#include <QAbstractTableModel>
#include <QPixmap>

namespace snipcase {

class MemoList;

class TReportModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Whether the row's record is marked (a bool), for the number column's painter.
    static constexpr int MarkedRole = Qt::UserRole + 1;

    explicit TReportModel(const MemoList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // After a load, search, undo or redo: a new level or a new index.
    void Reset();
    // After a sort: the same rows in another order, and the key picture on another header.
    void SortChanged();
    // After marks changed (or a record was saved): repaint the rows.
    void RowsChanged();

private:
    const MemoList& list_;
    QPixmap sortKey_;
};

} // namespace snipcase
