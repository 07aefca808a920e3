// The memo editor control: CP932 text in and out, lines, selection bytes, wrap width,
// auto-indent and the modified flag.

#include "ui/editor/TEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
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

} // namespace
} // namespace snipcase
