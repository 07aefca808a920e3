#include "ui/editor/TEditor.h"

#include "core/store/RecordFormat.h"
#include "platform/QtCp932.h"
#include "ui/editor/WrapWidth.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>

namespace snipcase {

namespace {

// Qt opens a new block at every CR and every LF, so a CR LF pair would leave an empty line
// between the two; every line break is brought to one LF before text enters the document.
QString NormaliseLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TEditor::TEditor(QWidget* parent) : QTextEdit(parent), wrapWidth_(DefaultWrapWidth) {
    setAcceptRichText(false);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrapMode(QTextOption::WrapAnywhere);
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    ApplyFontMetrics();
    ApplyMargins();
    ApplyWrap();
}

void TEditor::SetTextCp932(std::string_view bytes) {
    setPlainText(NormaliseLineBreaks(FromCp932(bytes)));
    ApplyMargins();
    // A new text starts a new history: the margins set again are no edit of the user's.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

void TEditor::ClearLines() {
    clear();
    ApplyMargins();
    document()->clearUndoRedoStacks();
}

std::vector<std::string> TEditor::LinesCp932() const {
    // toPlainText turns paragraph and line separators into LF; the memo's lines are then cut
    // by the one rule that splits an editor's text.
    return SplitEditorLines(ToCp932(toPlainText()));
}

std::string TEditor::TextCp932() const {
    std::string out;
    for (const std::string& line : LinesCp932()) {
        out += line;
        out += "\r\n";
    }
    return out;
}

int TEditor::LineCount() const {
    return static_cast<int>(LinesCp932().size());
}

void TEditor::ScrollToTopLeft() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TEditor::SetWordWrap(bool on) {
    wordWrap_ = on;
    ApplyWrap();
}

void TEditor::SetWrapWidth(int columns) {
    wrapWidth_ = ClampWrapWidth(columns);
    ApplyWrap();
}

void TEditor::FitWrapWidth() {
    const EditorGeometry geometry{width(), LeftMargin(), ColumnWidth(), HasVerticalScrollBar(),
                                  ScrollBarExtent()};
    if (const auto columns = snipcase::FitWrapWidth(geometry))
        SetWrapWidth(*columns);
}

int TEditor::ColumnWidth() const {
    return fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

bool TEditor::HasVerticalScrollBar() const {
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

int TEditor::ScrollBarExtent() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

std::size_t TEditor::SelectionLength() const {
    return SelectedTextCp932().size();
}

bool TEditor::HasSelection() const {
    // Every character, even one CP932 cannot hold, takes at least one byte.
    return textCursor().hasSelection();
}

std::string TEditor::SelectedTextCp932() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return {};
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return ToCp932(text);
}

bool TEditor::CanUndo() const {
    return document()->isUndoAvailable();
}

bool TEditor::CanRedo() const {
    return document()->isRedoAvailable();
}

bool TEditor::Modified() const {
    return document()->isModified();
}

void TEditor::SetModified(bool modified) {
    document()->setModified(modified);
}

void TEditor::keyPressEvent(QKeyEvent* event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (isReturn && mods == Qt::NoModifier && !isReadOnly()) {
        // Shift+Return would insert a line separator that no file line break stands for.
        InsertNewLineWithIndent();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText())
        return;
    textCursor().insertText(NormaliseLineBreaks(source->text()));
    ensureCursorVisible();
}

void TEditor::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ApplyFontMetrics();
        ApplyWrap();
    }
}

void TEditor::ApplyFontMetrics() {
    setTabStopDistance(static_cast<qreal>(kTabColumns * ColumnWidth()));
}

void TEditor::ApplyMargins() {
    QTextFrame* root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    format.setMargin(0);
    format.setLeftMargin(kLeftMargin);
    format.setTopMargin(kTopMargin);
    root->setFrameFormat(format);
}

void TEditor::ApplyWrap() {
    if (!wordWrap_) {
        setLineWrapMode(QTextEdit::NoWrap);
        return;
    }
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(wrapWidth_ * ColumnWidth() + kLeftMargin);
}

void TEditor::InsertNewLineWithIndent() {
    QTextCursor cursor = textCursor();
    const QString line = cursor.block().text();
    qsizetype indent = 0;
    while (indent < line.size() &&
           (line[indent] == QLatin1Char(' ') || line[indent] == QLatin1Char('\t')))
        ++indent;
    // The indentation is that of the line the caret stands in, up to the caret.
    indent = std::min<qsizetype>(indent, cursor.positionInBlock());
    cursor.beginEditBlock();
    cursor.insertText(QStringLiteral("\n") + line.left(indent));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace snipcase
