#pragma once

// The memo editor's popup menu as both windows have it: cut, copy, paste, a separator, undo
// and redo, each with its picture, working on the editor; a context-menu request on the editor
// pops it up. Each window adds its own entries after these and decides their enabling; the
// shared entries are enabled by UpdateEditorMenu.

class QAction;
class QMenu;
class QWidget;

namespace snipcase {

class TEditor;

struct TEditorMenu {
    QMenu* Menu = nullptr;
    QAction* Cut = nullptr;
    QAction* Copy = nullptr;
    QAction* Paste = nullptr;
    QAction* Undo = nullptr;
    QAction* Redo = nullptr;
};

// The menu is owned by owner.
TEditorMenu CreateEditorMenu(TEditor* editor, QWidget* owner);

// The enabling of the shared entries when the menu pops up: cut and copy with a selection,
// paste when the clipboard (the program's clipboard service) holds text, undo and redo when
// the editor can.
void UpdateEditorMenu(const TEditorMenu& menu, const TEditor& editor, bool clipboardHasText);

} // namespace snipcase
