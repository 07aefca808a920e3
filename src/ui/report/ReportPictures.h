#pragma once

// The memo list's toolbar and menu pictures (16x16), drawn by scripts/draw-pictures.sh and
// compiled in as ":/pictures/report<index>.png". Index:
//   0 oldest first   1 newest first   2 search (funnel)   3 narrow (two funnels)
//   4 undo narrowing (arrow left)     5 redo narrowing (arrow right)
//   6 mark (flag)    7 unmark (flag, red cross)   8 previous mark (flag, arrow up)
//   9 next mark (flag, arrow down)    10 browser (globe with page)
//   11 no wrap (lines)   12 wrap (wrapped lines)   13 save (floppy disk)
//   14 write to a file (floppy disk with pages)   15 help (book with question mark)

#include <QIcon>

namespace snipcase {

inline constexpr int ReportPictureCount = 16;

// A null icon for an index outside 0..15.
QIcon ReportPicture(int index);

} // namespace snipcase
