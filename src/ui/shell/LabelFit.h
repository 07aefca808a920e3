#pragma once

// Places a label beside (or above) the control it names so that it never covers the control:
// the label ends at least LabelGap pixels before it. A caption too wide for the room, as the
// substitute Japanese fonts can make it, gets a smaller font instead of being clipped.

#include <QPoint>

class QLabel;
class QWidget;

namespace snipcase {

inline constexpr int LabelGap = 2;
inline constexpr int SmallestLabelPixels = 8;

// Moves label to at and sizes it to its caption within the room left by its buddy: the room
// to the buddy's top edge when the buddy starts below at, else to its left edge when it stands
// to the right. neighbour, when given, is another widget the label must end before by the same
// rule (a control or label beside a label whose buddy is below it). The label's parent, buddy
// and neighbour must already have their places.
void FitLabel(QLabel& label, QPoint at, const QWidget* neighbour = nullptr);

} // namespace snipcase
