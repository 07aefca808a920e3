#include "ui/editor/TEditor.h"

#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"
#include "ui/editor/WrapWidth.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace snipcase {

namespace {

// The block format property that marks a block as the continuation of the line before it.
constexpr int SoftBreakProperty = QTextFormat::UserProperty + 1;

// Text enters the document in pieces of about this many CP932 bytes, so that no UTF-16 copy of
// a whole huge text is ever made besides the document's own.
constexpr std::size_t LoadPieceBytes = std::size_t{1} << 20;
// Text leaves the document for CP932 in UTF-16 batches of about this many units.
constexpr std::size_t SaveBatchUnits = std::size_t{1} << 19;

QTextBlockFormat SoftBreakFormat() {
    QTextBlockFormat format;
    format.setProperty(SoftBreakProperty, true);
    return format;
}

// Qt opens a new block at every CR and every LF, so a CR LF pair would leave an empty line
// between the two; every line break is brought to one LF before text enters the document.
// Unicode's line and paragraph separators are line breaks too (CP932 holds neither).
QString NormaliseLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// A piece of CP932 text as UTF-16 with LF line breaks, in one pass over one buffer (a piece
// never ends between the CR and the LF of a pair).
QString DecodePiece(std::string_view cp932) {
    QString text(static_cast<qsizetype>(cp932.size()), Qt::Uninitialized);
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    const std::size_t size = Cp932ToUtf16(cp932, data);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            continue;
        data[kept++] = (c == u'\r' || c == 0x2028 || c == 0x2029) ? u'\n' : c;
    }
    text.resize(static_cast<qsizetype>(kept));
    return text;
}

bool HasLineBreak(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

// The end of the next piece of bytes from `from`: after a line break when one lies within the
// piece size, else on a character boundary; never between the CR and the LF of a pair.
std::size_t PieceEnd(std::string_view bytes, std::size_t from) {
    if (bytes.size() - from <= LoadPieceBytes)
        return bytes.size();
    const std::size_t limit = from + LoadPieceBytes;
    // LF and CR are never trail bytes, so a break found from the back is a character boundary.
    const std::size_t lf = bytes.rfind('\n', limit - 1);
    if (lf != std::string_view::npos && lf >= from)
        return lf + 1;
    std::size_t end = from;
    while (end < limit)
        end += CharLength(bytes, end);
    if (bytes[end - 1] == '\r' && end < bytes.size() && bytes[end] == '\n')
        ++end;
    return end;
}

// Feeds text (LF line breaks) into the document at a cursor, in one edit block. The document's
// cost is per block, so short lines are packed several to a block, each ended by a line
// separator: a line goes into the block before it when it is whole in the text fed and the
// block stays within TEditor::MaxRowLength; else an unmarked block starts. A row that would grow
// beyond TEditor::MaxRowLength continues in a soft-break block, and the line after such a line
// starts a block of its own.
class RowWriter final {
public:
    explicit RowWriter(QTextCursor& cursor)
        : cursor_(cursor), blockLength_(cursor.positionInBlock()),
          soft_(TEditor::IsSoftBreak(cursor.block())) {}

    void Feed(const QString& text) {
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype lf = text.indexOf(QLatin1Char('\n'), i);
            const qsizetype lineEnd = lf < 0 ? text.size() : lf;
            if (blockLength_ + (lineEnd - i) > TEditor::MaxRowLength)
                i = SplitLong(text, i, lineEnd);
            pending_.append(QStringView(text).sliced(i, lineEnd - i));
            blockLength_ += lineEnd - i;
            if (lf < 0)
                break;
            i = lf + 1;
            const qsizetype next = text.indexOf(QLatin1Char('\n'), i);
            if (!soft_ && next >= 0 && blockLength_ + 1 + (next - i) <= TEditor::MaxRowLength) {
                pending_.append(QChar::LineSeparator);
                ++blockLength_;
            } else if (soft_) {
                // Text inserted with an LF would copy the soft mark into the new block.
                Flush();
                cursor_.insertBlock(QTextBlockFormat());
                soft_ = false;
                blockLength_ = 0;
            } else {
                pending_.append(QLatin1Char('\n'));
                blockLength_ = 0;
            }
        }
        Flush();
    }

private:
    // Writes the full rows of text[from, lineEnd); returns where the last, unfinished row starts.
    qsizetype SplitLong(const QString& text, qsizetype from, qsizetype lineEnd) {
        while (blockLength_ + (lineEnd - from) > TEditor::MaxRowLength) {
            qsizetype take = std::max<qsizetype>(0, TEditor::MaxRowLength - blockLength_);
            if (take > 1 && text[from + take - 1].isHighSurrogate())
                --take;
            pending_.append(QStringView(text).sliced(from, take));
            from += take;
            Flush();
            cursor_.insertBlock(SoftBreakFormat());
            soft_ = true;
            blockLength_ = 0;
        }
        return from;
    }

    void Flush() {
        if (pending_.isEmpty())
            return;
        cursor_.insertText(pending_);
        pending_.resize(0);
    }

    QTextCursor& cursor_;
    QString pending_;
    qsizetype blockLength_;
    bool soft_;
};

// Gathers the document's UTF-16 and turns it into CP932 a batch at a time (the conversion's
// tables are for long texts; the document gives a line at a time).
class Cp932Sink final {
public:
    void Append(QStringView text) {
        pending_.append(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
        if (pending_.size() >= SaveBatchUnits)
            Flush();
    }
    void AppendLineEnd() { pending_ += u"\r\n"; }
    std::string Take() {
        Flush();
        return std::move(out_);
    }

private:
    void Flush() {
        AppendUtf16AsCp932(pending_, out_);
        pending_.clear();
    }

    std::u16string pending_;
    std::string out_;
};

// The text between positions from and to, soft breaks joined, other breaks (block ends and line
// separators) as the sink's line end. The last logical line's emptiness is returned.
template <typename Sink>
bool CollectText(const QTextDocument& document, int from, int to, Sink& sink) {
    bool lastLineEmpty = true;
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int start = block.position();
        if (start > to)
            break;
        if (start > from && !TEditor::IsSoftBreak(block)) {
            sink.AppendLineEnd();
            lastLineEmpty = true;
        }
        const int a = std::max(from, start) - start;
        const int b = std::min(to, start + block.length() - 1) - start;
        if (b > a) {
            const QString text = block.text();
            QStringView rest = QStringView(text).sliced(a, b - a);
            for (qsizetype sep; (sep = rest.indexOf(QChar::LineSeparator)) >= 0;) {
                if (sep > 0)
                    sink.Append(rest.first(sep));
                sink.AppendLineEnd();
                rest = rest.sliced(sep + 1);
            }
            if (!rest.isEmpty())
                sink.Append(rest);
            lastLineEmpty = rest.isEmpty();
        }
    }
    return lastLineEmpty;
}

// The same for a text that goes to the clipboard: UTF-8 with LF breaks.
class Utf8Sink final {
public:
    void Append(QStringView text) {
        const QByteArray utf8 = text.toUtf8();
        out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    void AppendLineEnd() { out += '\n'; }
    std::string out;
};

} // namespace

TEditor::TEditor(QWidget* parent) : QPlainTextEdit(parent), wrapWidth_(DefaultWrapWidth) {
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrapMode(QTextOption::WrapAnywhere);
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    // The left margin is part document margin, part viewport margin: the strip must show the
    // text's background.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    ApplyFontMetrics();
    ApplyMargins();
    ApplyWrap();
}

bool TEditor::IsSoftBreak(const QTextBlock& block) {
    return block.blockFormat().boolProperty(SoftBreakProperty);
}

void TEditor::SetTextCp932(std::string_view bytes) {
    QTextDocument* doc = document();
    // A new text starts a new history; the load is no edit of the user's.
    doc->setUndoRedoEnabled(false);
    {
        QTextCursor cursor(doc);
        // One edit block: the layout hears of the whole change once, after it.
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(QTextBlockFormat());
        RowWriter writer(cursor);
        for (std::size_t from = 0; from < bytes.size();) {
            const std::size_t end = PieceEnd(bytes, from);
            writer.Feed(DecodePiece(bytes.substr(from, end - from)));
            from = end;
        }
        cursor.endEditBlock();
    }
    // A block of packed lines shows one line per line separator: tell the layout before it
    // lays the block out, so that the scroll bar spans the whole text from the start.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (const auto separators = text.count(QChar::LineSeparator); separators > 0)
            block.setLineCount(static_cast<int>(separators) + 1);
    }
    if (QAbstractTextDocumentLayout* layout = doc->documentLayout())
        emit layout->documentSizeChanged(layout->documentSize());
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
}

void TEditor::ClearLines() {
    SetTextCp932({});
}

std::string TEditor::TextCp932() const {
    Cp932Sink sink;
    const QTextDocument& doc = *document();
    const bool lastLineEmpty = CollectText(doc, 0, doc.characterCount() - 1, sink);
    if (!lastLineEmpty)
        sink.AppendLineEnd();
    return sink.Take();
}

std::vector<std::string> TEditor::LinesCp932() const {
    return SplitEditorLines(TextCp932());
}

int TEditor::LineCount() const {
    int lines = 0;
    bool lastEmpty = true;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (!IsSoftBreak(block) || lines == 0) {
            ++lines;
            lastEmpty = true;
        }
        const QString text = block.text();
        if (!text.isEmpty()) {
            lines += static_cast<int>(text.count(QChar::LineSeparator));
            lastEmpty = text.back() == QChar::LineSeparator;
        }
    }
    return lastEmpty ? lines - 1 : lines;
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
    ApplyWrapWidth();
}

void TEditor::FitWrapWidth() {
    const EditorGeometry geometry{width(), LeftMargin(), ColumnWidth(), HasVerticalScrollBar(),
                                  ScrollBarExtent()};
    if (const auto columns = snipcase::FitWrapWidth(geometry))
        SetWrapWidth(*columns);
}

int TEditor::WrapPixelWidth() const {
    // The layout takes the document margin off both sides of the width it is given.
    return wrapWidth_ * ColumnWidth() + 2 * TopMarginPixels;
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
    Cp932Sink sink;
    CollectText(*document(), cursor.selectionStart(), cursor.selectionEnd(), sink);
    return sink.Take();
}

std::string TEditor::SelectedTextUtf8() const {
    const QTextCursor cursor = textCursor();
    Utf8Sink sink;
    if (cursor.hasSelection())
        CollectText(*document(), cursor.selectionStart(), cursor.selectionEnd(), sink);
    return std::move(sink.out);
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

void TEditor::InsertUserText(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    RowWriter(cursor).Feed(NormaliseLineBreaks(text));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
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
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
        mods == Qt::NoModifier && !isReadOnly() &&
        DeleteAcrossSoftBreak(event->key() == Qt::Key_Backspace)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TEditor::inputMethodEvent(QInputMethodEvent* event) {
    // A commit with a line break goes in as typed lines; the rest of the event (the preedit
    // text) is the control's own business.
    if (isReadOnly() || !HasLineBreak(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    rest.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&rest);
    InsertUserText(event->commitString());
    event->accept();
}

QMimeData* TEditor::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    const std::string text = SelectedTextUtf8();
    data->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return data;
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText() || isReadOnly())
        return;
    InsertUserText(source->text());
}

void TEditor::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ApplyFontMetrics();
        ApplyWrapWidth();
    }
}

void TEditor::resizeEvent(QResizeEvent* event) {
    // The control lays the text out at the viewport's width; rows wrap at the wrap width.
    QPlainTextEdit::resizeEvent(event);
    ApplyWrapWidth();
}

void TEditor::ApplyFontMetrics() {
    setTabStopDistance(static_cast<qreal>(TabColumns * ColumnWidth()));
}

void TEditor::ApplyMargins() {
    document()->setDocumentMargin(TopMarginPixels);
    setViewportMargins(LeftMarginPixels - TopMarginPixels, 0, rightMargin_, 0);
}

void TEditor::ApplyWrap() {
    setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    ApplyWrapWidth();
}

void TEditor::ApplyWrapWidth() {
    // The control wraps at its viewport's width: a right margin narrows the viewport to the
    // wrap width. A wrap width wider than the editor wraps at the editor's edge.
    const int full = viewport()->width() + rightMargin_;
    const int right = wordWrap_ ? std::max(0, full - WrapPixelWidth()) : 0;
    if (right == rightMargin_)
        return;
    rightMargin_ = right;
    setViewportMargins(LeftMarginPixels - TopMarginPixels, 0, rightMargin_, 0);
}

void TEditor::InsertNewLineWithIndent() {
    QTextCursor cursor = textCursor();
    // The indentation is that of the logical line the caret stands in, up to the caret: the
    // line starts after the last line separator before the caret, in the caret's row or in the
    // rows before it that it continues.
    QTextBlock head = cursor.block();
    QString text = head.text();
    qsizetype limit = cursor.positionInBlock();
    qsizetype start = limit > 0 ? text.lastIndexOf(QChar::LineSeparator, limit - 1) : -1;
    while (start < 0 && IsSoftBreak(head) && head.previous().isValid()) {
        head = head.previous();
        text = head.text();
        limit = text.size();
        start = limit > 0 ? text.lastIndexOf(QChar::LineSeparator, limit - 1) : -1;
    }
    qsizetype indent = start + 1;
    while (indent < limit &&
           (text[indent] == QLatin1Char(' ') || text[indent] == QLatin1Char('\t')))
        ++indent;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(text.mid(start + 1, indent - start - 1));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool TEditor::DeleteAcrossSoftBreak(bool backward) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const QTextBlock block = cursor.block();
    const bool atSoftStart = backward && cursor.atBlockStart() && IsSoftBreak(block) &&
                             block.previous().isValid() && block.previous().length() > 1;
    const bool beforeSoft = !backward && cursor.atBlockEnd() && block.next().isValid() &&
                            IsSoftBreak(block.next()) && block.next().length() > 1;
    if (!atSoftStart && !beforeSoft)
        return false;
    cursor.movePosition(backward ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
    if (backward)
        cursor.deletePreviousChar();
    else
        cursor.deleteChar();
    setTextCursor(cursor);
    return true;
}

} // namespace snipcase
