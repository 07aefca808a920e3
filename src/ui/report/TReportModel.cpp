#include "ui/report/TReportModel.h"

#include "core/report/MemoList.h"
#include "platform/QtCp932.h"
#include "platform/TrayPictures.h"

#include <array>

namespace snipcase {

namespace {

constexpr std::array<const char*, ReportColumnCount> HeaderTexts = {"",        "Date",   "Time",
                                                                    "Subject", "Window", "URL"};

} // namespace

TReportModel::TReportModel(const MemoList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), sortKey_(SortKeyPicture()) {}

int TReportModel::rowCount(const QModelIndex& parent) const {
    // While the list is empty the grid keeps one blank row.
    return parent.isValid() ? 0 : list_.RowCount() - 1;
}

int TReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ReportColumnCount;
}

QVariant TReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const std::optional<ReportRecordView> record = list_.RecordAt(index.row() + 1);
    if (!record)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NoColumn:
            return record->No;
        case DateColumn:
            return FromCp932(record->Date);
        case TimeColumn:
            return FromCp932(record->Time);
        case SubjectColumn:
            return FromCp932(record->Subject);
        case WindowColumn:
            return FromCp932(record->Window);
        case UrlColumn:
            return FromCp932(record->URL);
        default:
            return {};
        }
    case MarkedRole:
        return record->Marked;
    case Qt::TextAlignmentRole:
        return index.column() == NoColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                          : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant TReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ReportColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(HeaderTexts[static_cast<std::size_t>(section)]);
    if (role == Qt::DecorationRole && section == list_.SortColumn())
        return sortKey_;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TReportModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TReportModel::Reset() {
    beginResetModel();
    endResetModel();
}

void TReportModel::SortChanged() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit headerDataChanged(Qt::Horizontal, 0, ReportColumnCount - 1);
}

void TReportModel::RowsChanged() {
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, ReportColumnCount - 1));
}

} // namespace snipcase
