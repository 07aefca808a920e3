#pragma once

// Fits captions to the places the windows give their controls, in the window's own font: a
// window keeps one font size, so a caption is never shrunk to fit.
//
// A label is placed beside (or above) the control it names so that it never covers the
// control: the label ends at least LabelGap pixels before it. A caption too wide for that
// room, as the substitute Japanese fonts can make it, is cut short with an ellipsis before its
// access key "(&X):", which stays whole, and shows whole as the label's tooltip.

#include <QPoint>

class QLabel;
class QPushButton;
class QWidget;

namespace snipcase {

inline constexpr int LabelGap = 2;

// Moves label to at and sizes it to its caption within the room left by its buddy: the room
// to the buddy's top edge when the buddy starts below at, else to its left edge when it stands
// to the right. neighbour, when given, is another widget the label must end before by the same
// rule (a control or label beside a label whose buddy is below it). The label's parent, buddy
// and neighbour must already have their places.
void FitLabel(QLabel& label, QPoint at, const QWidget* neighbour = nullptr);

// The width button needs so that its caption stays clear of its frame by the style's button
// margin on both sides.
int CaptionWidth(const QPushButton& button);

// Widens button leftward to CaptionWidth when its place is narrower, keeping its right edge;
// leftNeighbour, the control before it on the same row, gives up the pixels and keeps its gap.
void FitButton(QPushButton& button, QWidget& leftNeighbour);

} // namespace snipcase
