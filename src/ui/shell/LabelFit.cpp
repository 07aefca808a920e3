#include "ui/shell/LabelFit.h"

#include <QFontInfo>
#include <QLabel>

#include <algorithm>

namespace snipcase {

namespace {

// Limits room so that a label at `at` ends LabelGap pixels before other.
void Limit(QSize& room, QPoint at, const QWidget& other) {
    const QRect place = other.geometry();
    if (place.top() > at.y())
        room.setHeight(std::min(room.height(), place.top() - LabelGap - at.y()));
    else if (place.left() > at.x())
        room.setWidth(std::min(room.width(), place.left() - LabelGap - at.x()));
}

// The largest size the label may take at `at` without reaching its buddy or neighbour.
QSize Room(const QLabel& label, QPoint at, const QWidget* neighbour) {
    const QWidget* parent = label.parentWidget();
    QSize room(parent != nullptr ? parent->width() - at.x() : QWIDGETSIZE_MAX,
               parent != nullptr ? parent->height() - at.y() : QWIDGETSIZE_MAX);
    if (const QWidget* buddy = label.buddy())
        Limit(room, at, *buddy);
    if (neighbour != nullptr)
        Limit(room, at, *neighbour);
    return room;
}

bool Fits(const QSize& wanted, const QSize& room) {
    return wanted.width() <= room.width() && wanted.height() <= room.height();
}

} // namespace

void FitLabel(QLabel& label, QPoint at, const QWidget* neighbour) {
    const QSize room = Room(label, at, neighbour);
    QFont font = label.font();
    int pixels = QFontInfo(font).pixelSize();
    while (!Fits(label.sizeHint(), room) && pixels > SmallestLabelPixels) {
        font.setPixelSize(--pixels);
        label.setFont(font);
    }
    const QSize wanted = label.sizeHint();
    label.setGeometry(at.x(), at.y(), std::min(wanted.width(), room.width()),
                      std::min(wanted.height(), room.height()));
}

} // namespace snipcase
