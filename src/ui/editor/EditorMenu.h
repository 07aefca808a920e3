#pragma once

// The memo editor's popup menu as both windows have it: cut, copy, paste, a separator, undo
// and redo, each with its picture, working on the editor; a context-menu request on the editor
// pops it up. Each window adds its own entries after these and decides their enabling.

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

} // namespace snipcase
