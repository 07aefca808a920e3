#include "ui/report/TReportGridDelegate.h"

#include "platform/TrayPictures.h"
#include "ui/report/TReportModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace snipcase {

TReportGridDelegate::TReportGridDelegate(QObject* parent)
    : QStyledItemDelegate(parent), mark_(MarkPicture()) {}

void TReportGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const QVariant number = index.data(Qt::DisplayRole);
    if (!number.isValid())
        return; // the blank row of an empty list
    const QString text = number.toString();
    const int width = NumberTextWidth(option.fontMetrics, number.toULongLong());
    painter->save();
    painter->setFont(option.font);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect(option.rect.right() + 1 - width - 5, option.rect.top(), width,
                         option.rect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (index.data(TReportModel::MarkedRole).toBool())
        painter->drawPixmap(option.rect.topLeft(), mark_);
    painter->restore();
}

int TReportGridDelegate::NumberTextWidth(const QFontMetrics& metrics, qulonglong number) {
    return metrics.horizontalAdvance(QString::number(number));
}

} // namespace snipcase
