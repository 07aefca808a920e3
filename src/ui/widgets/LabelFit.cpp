#include "ui/widgets/LabelFit.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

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

// The caption as shown: a single '&' marks the access key, "&&" is an ampersand.
QString ShownCaption(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// Shortens the caption until the label fits width: the text before the access key loses its
// end to an ellipsis, and the access key's "(&X)" with what follows it stays whole.
void Elide(QLabel& label, int width) {
    const QString caption = label.text();
    label.setToolTip(ShownCaption(caption));
    const qsizetype key = caption.lastIndexOf(QStringLiteral("(&"));
    const QString head = key > 0 ? caption.left(key) : caption;
    const QString tail = key > 0 ? caption.mid(key) : QString();
    for (int room = width; room > 0 && label.sizeHint().width() > width; --room)
        label.setText(
            label.fontMetrics().elidedText(head, Qt::ElideRight, room, Qt::TextShowMnemonic) +
            tail);
}

} // namespace

void FitLabel(QLabel& label, QPoint at, const QWidget* neighbour) {
    const QSize room = Room(label, at, neighbour);
    if (label.sizeHint().width() > room.width())
        Elide(label, room.width());
    const QSize wanted = label.sizeHint();
    label.setGeometry(at.x(), at.y(), std::min(wanted.width(), room.width()),
                      std::min(wanted.height(), room.height()));
}

int CaptionWidth(const QPushButton& button) {
    const QString caption = ShownCaption(button.text());
    const QStyle* style = button.style();
    const int padding = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                        style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const auto text =
        static_cast<int>(std::ceil(QFontMetricsF(button.font()).horizontalAdvance(caption)));
    return text + 2 * padding;
}

void FitButton(QPushButton& button, QWidget& leftNeighbour) {
    const int grow = CaptionWidth(button) - button.width();
    if (grow <= 0)
        return;
    const QRect place = button.geometry();
    button.setGeometry(place.adjusted(-grow, 0, 0, 0));
    leftNeighbour.resize(std::max(0, leftNeighbour.width() - grow), leftNeighbour.height());
}

} // namespace snipcase
