#pragma once

// The memo editor control shared by the windows that show a memo's text. Text goes in and out
// as CP932 bytes; the editor's lines are its logical lines, never the rows that wrapping draws.

#include <QTextEdit>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

class TEditor final : public QTextEdit {
    Q_OBJECT

public:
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

    int ColumnWidth() const;
    int LeftMargin() const { return kLeftMargin; }
    int TopMargin() const { return kTopMargin; }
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kLeftMargin = 3;
    static constexpr int kTopMargin = 2;
    static constexpr int kTabColumns = 8;

    void ApplyFontMetrics();
    void ApplyMargins();
    void ApplyWrap();
    void InsertNewLineWithIndent();

    bool wordWrap_ = false;
    int wrapWidth_;
};

} // namespace snipcase
