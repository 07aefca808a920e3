#include "ui/editor/EditorMenu.h"

#include "platform/TrayPictures.h"
#include "ui/editor/TEditor.h"

#include <QKeySequence>
#include <QMenu>

namespace snipcase {

TEditorMenu CreateEditorMenu(TEditor* editor, QWidget* owner) {
    TEditorMenu items;
    QMenu* menu = items.Menu = new QMenu(owner);
    const auto add = [menu](const char* caption, TEditorPicture picture) {
        return menu->addAction(EditorPicture(picture), QString::fromUtf8(caption));
    };
    items.Cut = add("切り取り", TEditorPicture::Cut);
    items.Cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    items.Copy = add("コピー", TEditorPicture::Copy);
    items.Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    items.Paste = add("貼り付け", TEditorPicture::Paste);
    items.Paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    menu->addSeparator();
    items.Undo = add("元に戻す", TEditorPicture::Undo);
    items.Redo = add("やり直し", TEditorPicture::Redo);
    for (QAction* item : {items.Cut, items.Copy, items.Paste})
        item->setShortcutContext(Qt::WidgetShortcut); // the editor's own keys do the work

    QObject::connect(items.Cut, &QAction::triggered, editor, &TEditor::CutToClipboard);
    QObject::connect(items.Copy, &QAction::triggered, editor, &TEditor::CopyToClipboard);
    QObject::connect(items.Paste, &QAction::triggered, editor, &TEditor::PasteFromClipboard);
    QObject::connect(items.Undo, &QAction::triggered, editor, &TEditor::Undo);
    QObject::connect(items.Redo, &QAction::triggered, editor, &TEditor::Redo);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        editor, &QWidget::customContextMenuRequested, menu,
        [editor, menu](const QPoint& at) { menu->popup(editor->viewport()->mapToGlobal(at)); });
    return items;
}

void UpdateEditorMenu(const TEditorMenu& menu, const TEditor& editor, bool clipboardHasText) {
    const bool selected = editor.HasSelection();
    menu.Cut->setEnabled(selected);
    menu.Copy->setEnabled(selected);
    menu.Paste->setEnabled(clipboardHasText);
    menu.Undo->setEnabled(editor.CanUndo());
    menu.Redo->setEnabled(editor.CanRedo());
}

} // namespace snipcase
