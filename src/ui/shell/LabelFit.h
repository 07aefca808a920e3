#pragma once

// Places a label beside (or above) the control it names so that it never covers the control:
// the label ends at least LabelGap pixels before it. A caption too wide for the room, as the
// substitute Japanese fonts can make it, gets a smaller font instead of being clipped.

#include <QPoint>

class QLabel;

namespace snipcase {

inline constexpr int LabelGap = 2;
inline constexpr int SmallestLabelPixels = 8;

// Moves label to at and sizes it to its caption within the room left by its buddy: the room
// to the buddy's left edge when the buddy stands to the right, to its top edge when it stands
// below. The label's parent and buddy must already have their places.
void FitLabel(QLabel& label, QPoint at);

} // namespace snipcase
