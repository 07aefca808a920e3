#include "ui/shell/LabelFit.h"

#include <QFontInfo>
#include <QLabel>

#include <algorithm>

namespace snipcase {

namespace {

// The largest size the label may take at `at` without reaching its buddy.
QSize Room(const QLabel& label, QPoint at) {
    const QWidget* parent = label.parentWidget();
    QSize room(parent != nullptr ? parent->width() - at.x() : QWIDGETSIZE_MAX,
               parent != nullptr ? parent->height() - at.y() : QWIDGETSIZE_MAX);
    if (const QWidget* buddy = label.buddy()) {
        const QRect place = buddy->geometry();
        if (place.left() > at.x())
            room.setWidth(place.left() - LabelGap - at.x());
        else if (place.top() > at.y())
            room.setHeight(place.top() - LabelGap - at.y());
    }
    return room;
}

bool Fits(const QSize& wanted, const QSize& room) {
    return wanted.width() <= room.width() && wanted.height() <= room.height();
}

} // namespace

void FitLabel(QLabel& label, QPoint at) {
    const QSize room = Room(label, at);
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
