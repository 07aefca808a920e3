#pragma once

// The memo editor control shared by the windows that show a memo's text. Text goes in and out
// as CP932 bytes; the editor's lines are its logical lines, never the rows that wrapping draws.
//
// A plain-text document laid out lazily (only the blocks on screen), so that a memo of a
// hundred megabytes opens at once. The document's cost is per block, so a block holds several
// short lines, each ended by a line separator (U+2028, a hard line break like a block's end;
// CP932 has no such character). A logical line longer than MaxRowLength characters is held as
// several blocks: every block after the first carries a soft-break mark in its block format
// and continues the line before it. Those breaks exist for the display only (one block is laid
// out as a whole, so a line of millions of characters must not be one block); every text read
// from the editor joins the blocks again. Block formats are part of the document's undo
// history, so undo and redo keep the marks right; every path that inserts a line break (Return,
// paste, drop, an input method's commit) inserts it unmarked.

#include <QPlainTextEdit>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QTextBlock;

namespace snipcase {

class TEditor final : public QPlainTextEdit {
    Q_OBJECT

public:
    // The longest row a block holds, in UTF-16 units; longer lines are broken for display, and
    // short lines are packed into a block up to this length.
    static constexpr int MaxRowLength = 2048;

    explicit TEditor(QWidget* parent = nullptr);

    // Replaces the whole text. CR LF, a lone CR and a lone LF all end a line. Clears the undo
    // history and the modified flag.
    void SetTextCp932(std::string_view bytes);
    void ClearLines();

    // The logical lines. A final line break does not open an empty last line, so an empty
    // editor has no lines and "A\r\n" and "A" both have the one line "A".
    std::vector<std::string> LinesCp932() const;
    // Every line followed by CR LF, the last one included.
    std::string TextCp932() const;
    int LineCount() const;

    // Makes the first line the top line and the first column the leftmost.
    void ScrollToTopLeft();

    void SetWordWrap(bool on);
    bool WordWrap() const { return wordWrap_; }
    // In single-byte columns, kept within 20..250.
    void SetWrapWidth(int columns);
    int WrapWidth() const { return wrapWidth_; }
    // Sets the wrap width to the columns that fit the editor's width.
    void FitWrapWidth();
    // The pixel width rows wrap at while word wrap is on (the wrap width's columns).
    int WrapPixelWidth() const;

    int ColumnWidth() const;
    int LeftMargin() const { return LeftMarginPixels; }
    int TopMargin() const { return TopMarginPixels; }
    bool HasVerticalScrollBar() const;
    int ScrollBarExtent() const;

    // Bytes of the selection in CP932, line breaks counted as CR LF; 0 without a selection.
    std::size_t SelectionLength() const;
    // SelectionLength() > 0, without converting the selection: the enabling rules ask this at
    // every move of a selection, which may span a memo of many megabytes.
    bool HasSelection() const;
    std::string SelectedTextCp932() const;

    void CutToClipboard() { cut(); }
    void CopyToClipboard() { copy(); }
    void PasteFromClipboard() { paste(); }
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo() { undo(); }
    void Redo() { redo(); }

    bool Modified() const;
    void SetModified(bool modified);

    // Inserts text at the caret as the user's edit: any line break ends a line, over-long lines
    // are broken for display like a loaded text.
    void InsertUserText(const QString& text);
    // True when block continues the logical line of the block before it.
    static bool IsSoftBreak(const QTextBlock& block);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int LeftMarginPixels = 3;
    static constexpr int TopMarginPixels = 2;
    static constexpr int TabColumns = 8;

    void ApplyFontMetrics();
    void ApplyMargins();
    void ApplyWrap();
    void ApplyWrapWidth();
    void InsertNewLineWithIndent();
    // Backspace at the start of a continuation row, Delete at the end of a row that a
    // continuation follows: the character beyond the soft break goes, not the break.
    bool DeleteAcrossSoftBreak(bool backward);
    // The selection as UTF-8 with CR LF line breaks (soft breaks joined).
    std::string SelectedTextUtf8() const;

    bool wordWrap_ = false;
    int wrapWidth_;
    int rightMargin_ = 0; // narrows the viewport to the wrap width
};

} // namespace snipcase
