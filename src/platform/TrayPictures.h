#pragma once

// The program's own pictures, drawn by scripts/draw-pictures.sh into resources/ and compiled
// in as Qt resources (":/pictures/...").
//
// Tray pictures, 32x32, index as the tray uses them:
//   0 notebook at a slant (idle, no text)      1 notebook with a sheet behind (idle, text)
//   2 blank white diamond (busy)                3 notebook with a red flag (continuous mode)
//   4 flagged notebook, small sheet (store animation, last frame)
//   5 flagged notebook, larger sheet (second frame)   6 flagged, largest sheet (first frame)
// Editor popup pictures, 16x16, index as the editor popup uses them:
//   0 copy (two pages)  1 cut (scissors)  2 paste (clipboard with page)
//   3 undo (arrow curving left)  4 redo (arrow curving right)
// Memo grid glyphs, 13x13: the mark picture (a flag) of a marked row and the sort key
// picture (a key) of the sorted column.
//
// Need a QGuiApplication.

#include <QIcon>
#include <QPixmap>

namespace snipcase {

inline constexpr int TrayPictureCount = 7;
inline constexpr int EditorPictureCount = 5;

enum class TEditorPicture : int { Copy = 0, Cut = 1, Paste = 2, Undo = 3, Redo = 4 };

// Tray picture 0..6; a null icon for any other index.
QIcon TrayPicture(int index);
// The program's own icon (same picture as tray picture 0), for windows and the version box.
QIcon MainIcon();
// Editor popup picture.
QIcon EditorPicture(TEditorPicture picture);
// Editor popup picture by index 0..4; a null icon for any other index.
QIcon EditorPicture(int index);
// The mark picture for marked memo rows (13x13).
QPixmap MarkPicture();
// The sort key picture for the sorted grid column (13x13).
QPixmap SortKeyPicture();

} // namespace snipcase
