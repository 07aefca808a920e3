// Record bytes as writers produce them, and the editor's line split.

#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace snipcase;

TEST(StoreRecordFormat, SplitEditorLines) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string_view text;
        Lines expected;
    } const cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR are two breaks
        {"\x82\xa0\t\x95\x5c", {"\x82\xa0\t\x95\x5c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitEditorLines(c.text), c.expected) << c.text;
}

TEST(StoreRecordFormat, RecordBytes) {
    struct Case {
        std::vector<std::string> lines;
        std::string_view body;
    } const cases[] = {
        {{}, "\r\n"},
        {{""}, "\r\n\r\n"},
        {{"a", "", ""}, "a\r\n\r\n\r\n\r\n"},
        {{"x\ty"}, "x\ty\r\n\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildRecord("03/01/05", "09:08:07", "s", "w", "u", c.lines),
                  "!HEaDER 03/01/05\t09:08:07\ts\tw\tu\r\n" + std::string(c.body));
    }
    EXPECT_EQ(BuildHeaderLine("d", "t", "", "", ""), "!HEaDER d\tt\t\t\t\r\n");
}

// The editor's text becomes a record in one pass. Its bytes are those of the text's lines (as
// SplitEditorLines splits them) written by BuildRecord; a shown record's text loses one
// trailing empty line, the record's closing line that the editor shows as a line of its own.
TEST(StoreRecordFormat, EditorRecordIsTheRecordOfTheEditorLines) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        Lines shownRecord; // the lines a shown record saved with this text holds
    } const cases[] = {
        {"", {}},
        {"\r\n", {}},                           // an empty memo, as the list shows it
        {"a", {"a"}},                           // typed over the closing line
        {"a\r\n", {"a"}},                       // the editor's text of one line
        {"a\r\n\r\n", {"a"}},                   // the closing line, as the list shows it
        {"a\r\n\r\n\r\n", {"a", ""}},           // a blank line the user kept
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}}, // every kind of break
        {"a\n\r", {"a"}},                       // LF then CR are two breaks
        {"\r\r\n\n", {"", ""}},
        {"\x82\xa0\t\x95\x5c\r\n\r\n", {"\x82\xa0\t\x95\x5c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            BuildEditorRecord("03/01/02", "10:00:00", "s", "w", "u", c.text, EditorText::NewMemo),
            BuildRecord("03/01/02", "10:00:00", "s", "w", "u", SplitEditorLines(c.text)))
            << testing::PrintToString(c.text);
        EXPECT_EQ(BuildEditorRecord("03/01/02", "10:00:00", "s", "w", "u", c.text,
                                    EditorText::ShownRecord),
                  BuildRecord("03/01/02", "10:00:00", "s", "w", "u", c.shownRecord))
            << testing::PrintToString(c.text);
    }
}

// A new memo is the registration window's editor text as it stands (every line ended by
// CR LF, an empty last line kept), then the closing empty line.
TEST(StoreRecordFormat, NewMemoRecordKeepsTheEditorTextAsItStands) {
    const std::string header = BuildHeaderLine("03/01/02", "10:00:00", "s", "w", "u");
    for (const std::string text :
         {"", "\r\n", "a\r\n", "a\r\n\r\n", "\r\n\r\nb\r\n", "\x82\xa0\r\n\r\n\r\n"})
        EXPECT_EQ(
            BuildEditorRecord("03/01/02", "10:00:00", "s", "w", "u", text, EditorText::NewMemo),
            header + text + "\r\n")
            << testing::PrintToString(text);
}

TEST(StoreRecordFormat, LineBreakInAFieldKeepsTheHeaderOneLine) {
    // A window title with a line break must not end the header early: the URL would be lost
    // and the rest of the title would become a memo line.
    EXPECT_EQ(BuildHeaderLine("03/01/05", "09:08:07", "a\rb", "title\r\nsecond", "u\n"),
              "!HEaDER 03/01/05\t09:08:07\ta b\ttitle  second\tu \r\n");
    // A TAB still splits fields, as every reader expects.
    EXPECT_EQ(BuildHeaderLine("d", "t", "s\tx", "w", "u"), "!HEaDER d\tt\ts\tx\tw\tu\r\n");
}

TEST(StoreRecordFormat, MarkerOf) {
    EXPECT_EQ(MarkerOf("!HEaDER "), MarkerKind::Live);
    EXPECT_EQ(MarkerOf("~HEaDER x"), MarkerKind::Deleted);
    EXPECT_EQ(MarkerOf("!HEaDER"), MarkerKind::None);
    EXPECT_EQ(MarkerOf("!HEADER "), MarkerKind::None);
    EXPECT_EQ(MarkerOf("#HEaDER "), MarkerKind::None);
}

TEST(StoreRecordFormat, StampIsLocalTimeWithTwoDigitYear) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    EXPECT_EQ(StampFor(946652400).Date, "00/01/01"); // 1999-12-31 15:00 UTC
    EXPECT_EQ(StampFor(946652400).Time, "00:00:00");
    EXPECT_EQ(StampFor(946652399).Date, "99/12/31");
    EXPECT_EQ(StampFor(946652399).Time, "23:59:59");
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// add builds its record from standard input block by block: the same bytes as the whole text
// split into editor lines, wherever the blocks cut a character or a CR LF.
TEST(StoreRecordFormat, RecordFromPiecesIsTheRecordOfTheWholeText) {
    const std::string texts[] = {
        "",
        "a",
        "a\n",
        "a\r\n",
        "a\r",
        "\r\r\n\n",
        "\n\n\n",
        "\r\n\r\n",
        "x\ry\nz",
        "あ\r\nい\r",
        "\xE3\x81\r\n\xFF",
        "😀\n",
        std::string("n\0l\r", 4),
    };
    for (const std::string& text : texts) {
        const std::string whole =
            BuildRecord("03/01/02", "10:00:00", "s", "w", "u", SplitEditorLines(Utf8ToCp932(text)));
        for (std::size_t block = 1; block <= std::max<std::size_t>(text.size(), 1); ++block) {
            Utf8RecordBuilder builder("03/01/02", "10:00:00", "s", "w", "u");
            std::string pending;
            for (std::size_t pos = 0;;) {
                const std::size_t n = std::min(block, text.size() - pos);
                pending.append(text, pos, n);
                pos += n;
                const bool last = pos == text.size();
                pending.erase(0, builder.Append(pending, last));
                if (last)
                    break;
            }
            EXPECT_EQ(std::move(builder).Finish(), whole) << text << " in blocks of " << block;
        }
    }
}
