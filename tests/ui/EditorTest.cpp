// The memo editor control: CP932 text in and out, lines, selection bytes, wrap width,
// auto-indent and the modified flag.

#include "ui/editor/TEditor.h"

#include "core/text/Cp932.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snipcase {
namespace {

using Lines = std::vector<std::string>;

struct RoundTripCase {
    const char* name;
    std::string in;
    Lines lines;
    std::string out;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(EditorRoundTripTest, LinesAndTextComeBackAsCp932WithCrLf) {
    TEditor editor;
    editor.SetTextCp932(GetParam().in);
    EXPECT_EQ(editor.LinesCp932(), GetParam().lines);
    EXPECT_EQ(editor.TextCp932(), GetParam().out);
    EXPECT_EQ(editor.LineCount(), static_cast<int>(GetParam().lines.size()));
    EXPECT_FALSE(editor.Modified());
}

// "表" 0x95 0x5C and "ソ" 0x83 0x5C carry a backslash byte; "ｱｲ" is half-width katakana.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Empty", "", {}, ""}, RoundTripCase{"OneLine", "abc", {"abc"}, "abc\r\n"},
        RoundTripCase{"FinalBreakAddsNoLine", "abc\r\n", {"abc"}, "abc\r\n"},
        RoundTripCase{"TrailingEmptyLinesKept", "a\r\n\r\n\r\n", {"a", "", ""}, "a\r\n\r\n\r\n"},
        RoundTripCase{"LoneLfAndCr", "a\nb\rc", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
        RoundTripCase{"OnlyBreak", "\r\n", {""}, "\r\n"},
        RoundTripCase{"Kanji",
                      "\x95\x5C\x83\x5C\r\n\xB1\xB2\tx",
                      {"\x95\x5C\x83\x5C", "\xB1\xB2\tx"},
                      "\x95\x5C\x83\x5C\r\n\xB1\xB2\tx\r\n"},
        RoundTripCase{
            "MarkerLineKept", "!HEaDER x\r\nbody", {"!HEaDER x", "body"}, "!HEaDER x\r\nbody\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorTest, SelectionLengthCountsCp932BytesAndCrLf) {
    TEditor editor;
    editor.SetTextCp932("\x8A\xBF"
                        "a\r\nb");
    EXPECT_EQ(editor.SelectionLength(), 0u);
    EXPECT_FALSE(editor.HasSelection());
    editor.selectAll();
    EXPECT_EQ(editor.SelectedTextCp932(), "\x8A\xBF"
                                          "a\r\nb");
    EXPECT_EQ(editor.SelectionLength(), 6u);
    EXPECT_TRUE(editor.HasSelection());
}

TEST(EditorTest, WrapWidthIsClampedAndKeptWhenWrapGoesOff) {
    TEditor editor;
    EXPECT_EQ(editor.WrapWidth(), 80);
    EXPECT_FALSE(editor.WordWrap());
    editor.SetWrapWidth(3);
    EXPECT_EQ(editor.WrapWidth(), 20);
    editor.SetWrapWidth(1000);
    EXPECT_EQ(editor.WrapWidth(), 250);
    editor.resize(477, 177);
    editor.FitWrapWidth();
    const int fitted = editor.WrapWidth();
    EXPECT_GE(fitted, 20);
    EXPECT_LT(fitted, 477 / editor.ColumnWidth());
    editor.SetWordWrap(true);
    editor.FitWrapWidth();
    EXPECT_EQ(editor.WrapWidth(), fitted);
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Rows wrap at the wrap width's columns: the viewport is narrowed to them.
    EXPECT_EQ(editor.viewport()->width(), editor.WrapPixelWidth());
    editor.SetWordWrap(false);
    EXPECT_EQ(editor.WrapWidth(), fitted);
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST(EditorTest, WrappingAddsNoLineBreaksToTheText) {
    TEditor editor;
    editor.resize(200, 100);
    editor.SetWordWrap(true);
    editor.SetWrapWidth(20);
    const std::string longLine(100, 'w');
    editor.SetTextCp932(longLine);
    EXPECT_EQ(editor.LinesCp932(), Lines{longLine});
}

TEST(EditorTest, ReturnKeepsTheIndentOfTheLine) {
    TEditor editor;
    editor.SetTextCp932("\t  item");
    editor.moveCursor(QTextCursor::End);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "next");
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(editor.LinesCp932(), (Lines{"\t  item", "\t  next", "\t  "}));
    EXPECT_TRUE(editor.Modified());
    editor.SetModified(false);
    EXPECT_FALSE(editor.Modified());
}

TEST(EditorTest, UndoAndRedoFollowTheEdits) {
    TEditor editor;
    editor.SetTextCp932("a");
    EXPECT_FALSE(editor.CanUndo());
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, "b");
    EXPECT_TRUE(editor.CanUndo());
    editor.Undo();
    EXPECT_EQ(editor.TextCp932(), "a\r\n");
    EXPECT_TRUE(editor.CanRedo());
    editor.Redo();
    EXPECT_EQ(editor.TextCp932(), "ab\r\n");
}

TEST(EditorTest, PastedCrLfTextGivesNoExtraLines) {
    TEditor editor;
    QGuiApplication::clipboard()->setText(QStringLiteral("x\r\ny\rz"));
    editor.PasteFromClipboard();
    EXPECT_EQ(editor.LinesCp932(), (Lines{"x", "y", "z"}));
}

// A line longer than a row is held as soft rows for display; the text never shows them.
class EditorSoftRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; longLine.size() < 2 * TEditor::MaxRowLength + 500; ++i)
            longLine += (i % 3 == 0) ? std::string("\x95\x5C") : std::string(1, 'a' + i % 26);
        editor.SetTextCp932(longLine + "\r\nshort");
    }

    // Puts the caret at character column of the first logical line (its rows are full, and
    // each soft break takes a position in the document).
    void CaretAt(int column) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(column + column / TEditor::MaxRowLength);
        editor.setTextCursor(cursor);
    }

    TEditor editor;
    std::string longLine;
};

TEST_F(EditorSoftRowTest, LongLinesAreRowsOnScreenButOneLineInTheText) {
    // "表" is one character: the line has 3 characters for every 4 bytes.
    EXPECT_EQ(editor.document()->blockCount(), 3);
    EXPECT_TRUE(TEditor::IsSoftBreak(editor.document()->findBlockByNumber(1)));
    EXPECT_FALSE(TEditor::IsSoftBreak(editor.document()->lastBlock()));
    EXPECT_TRUE(editor.LinesCp932() == (Lines{longLine, "short"}));
    EXPECT_EQ(editor.LineCount(), 2);
    EXPECT_EQ(editor.TextCp932(), longLine + "\r\nshort\r\n");
    editor.selectAll();
    EXPECT_EQ(editor.SelectedTextCp932(), longLine + "\r\nshort");
    editor.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromStdString(Cp932ToUtf8(longLine)) + QStringLiteral("\nshort"));
}

TEST_F(EditorSoftRowTest, ReturnInASoftRowBreaksTheLineAndUndoJoinsItAgain) {
    const int column = TEditor::MaxRowLength + 10;
    CaretAt(column);
    const std::string head =
        Utf8ToCp932(QString::fromStdString(Cp932ToUtf8(longLine)).left(column).toStdString());
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_TRUE(editor.LinesCp932() == (Lines{head, longLine.substr(head.size()), "short"}));
    editor.Undo();
    EXPECT_TRUE(editor.LinesCp932() == (Lines{longLine, "short"}));
    editor.Redo();
    EXPECT_TRUE(editor.LinesCp932() == (Lines{head, longLine.substr(head.size()), "short"}));
    editor.Undo();
    // Pasted lines end where their breaks are, not where the soft row ends.
    CaretAt(column);
    QGuiApplication::clipboard()->setText(QStringLiteral("p\nq"));
    editor.PasteFromClipboard();
    EXPECT_EQ(editor.LinesCp932(),
              (Lines{head + "p", "q" + longLine.substr(head.size()), "short"}));
}

TEST_F(EditorSoftRowTest, BackspaceAtARowStartDeletesTheCharacterBeforeIt) {
    const QTextBlock second = editor.document()->findBlockByNumber(1);
    QTextCursor cursor(editor.document());
    cursor.setPosition(second.position());
    editor.setTextCursor(cursor);
    const QString first = editor.document()->firstBlock().text();
    QTest::keyClick(&editor, Qt::Key_Backspace);
    std::string expected = Cp932ToUtf8(longLine);
    QString text = QString::fromStdString(expected);
    text.remove(first.size() - 1, 1);
    EXPECT_EQ(editor.LinesCp932(), (Lines{Utf8ToCp932(text.toStdString()), "short"}));
}

TEST_F(EditorSoftRowTest, InputMethodCommitsReachTheEditor) {
    EXPECT_TRUE(editor.testAttribute(Qt::WA_InputMethodEnabled));
    editor.moveCursor(QTextCursor::End);
    QInputMethodEvent preedit(QString::fromUtf8("にほん"), {});
    QCoreApplication::sendEvent(&editor, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日本"));
    QCoreApplication::sendEvent(&editor, &commit);
    EXPECT_EQ(editor.LinesCp932(), (Lines{longLine, "short\x93\xFA\x96\x7B"}));
    // A commit with a line break inside a soft row breaks the line there.
    CaretAt(TEditor::MaxRowLength + 10);
    QInputMethodEvent twoLines;
    twoLines.setCommitString(QStringLiteral("x\ny"));
    QCoreApplication::sendEvent(&editor, &twoLines);
    EXPECT_EQ(editor.LineCount(), 3);
}

// Short lines share blocks (a line separator ends each); the text, the line count, Return's
// indentation, Backspace and the selection see lines only.
TEST(EditorTest, ShortLinesSharePackedBlocksYetStayLines) {
    Lines lines;
    std::string text;
    for (int i = 0; i < 400; ++i) {
        lines.push_back(std::string(static_cast<std::size_t>(i % 5), ' ') + "line \x95\x5C" +
                        std::to_string(i));
        text += lines.back() + "\r\n";
    }
    TEditor editor;
    editor.SetTextCp932(text);
    EXPECT_LT(editor.document()->blockCount(), 40);
    EXPECT_EQ(editor.LinesCp932(), lines);
    EXPECT_EQ(editor.LineCount(), 400);
    EXPECT_EQ(editor.TextCp932(), text);
    // A line in the middle of a packed block: "   line 表3" gets its caret after "line".
    const int third =
        static_cast<int>(
            QString::fromStdString(Cp932ToUtf8(lines[0] + lines[1] + lines[2])).size()) +
        3;
    ASSERT_EQ(editor.document()->findBlock(third), editor.document()->firstBlock());
    QTextCursor cursor(editor.document());
    cursor.setPosition(third + 3 + 4);
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Return);
    Lines expected = lines;
    expected[3] = "   line";
    expected.insert(expected.begin() + 4, "    \x95\x5C"
                                          "3");
    EXPECT_EQ(editor.LinesCp932(), expected);
    EXPECT_EQ(editor.LineCount(), 401);
    // Backspace at a line's start inside a block joins it to the line before.
    cursor.setPosition(third);
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    expected[2] += expected[3];
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(editor.LinesCp932(), expected);
    cursor.setPosition(0);
    cursor.setPosition(third - 1, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    EXPECT_EQ(editor.SelectedTextCp932(), lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2]);
    editor.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromStdString(Cp932ToUtf8(lines[0] + "\n" + lines[1] + "\n" + lines[2])));
    // Deleting the last line up to the line separator before it leaves the separator last in
    // the text: like a final line break, it opens no empty last line.
    editor.SetTextCp932("a\r\nb\r\n");
    ASSERT_EQ(editor.document()->firstBlock().text(), QStringLiteral("a\u2028b"));
    editor.moveCursor(QTextCursor::End);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.TextCp932(), "a\r\n");
    EXPECT_EQ(editor.LineCount(), 1);
}

TEST(EditorTest, ControlCharactersAndQuestionMarksComeBackUnchanged) {
    std::string text;
    for (int c = 0; c < 0x80; ++c)
        if (c != '\r' && c != '\n')
            text += static_cast<char>(c);
    TEditor editor;
    editor.SetTextCp932(text + "\r\n?\x81");
    const Lines lines = editor.LinesCp932();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], text);
    // A lone lead byte is no CP932 character: it becomes "?" as the conversion says.
    EXPECT_EQ(lines[1], "??");
}

} // namespace
} // namespace snipcase
