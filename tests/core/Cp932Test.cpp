#include "core/text/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace snipcase;

TEST(Cp932, LeadBytesAndStepping) {
    // 表 = 0x95 0x5C: the trail byte is a backslash and must never be taken for one.
    const std::string text = "a\x95\x5C"
                             "b\xB1\x82";
    EXPECT_TRUE(IsLeadByte('\x81'));
    EXPECT_TRUE(IsLeadByte('\x9F'));
    EXPECT_TRUE(IsLeadByte('\xE0'));
    EXPECT_TRUE(IsLeadByte('\xFC'));
    EXPECT_FALSE(IsLeadByte('\x80'));
    EXPECT_FALSE(IsLeadByte('\xA0'));
    EXPECT_FALSE(IsLeadByte('\xB1')); // half-width katakana is one byte
    EXPECT_FALSE(IsLeadByte('\xFD'));
    EXPECT_EQ(CharLength(text, 0), 1u);
    EXPECT_EQ(CharLength(text, 1), 2u);
    EXPECT_EQ(CharLength(text, 4), 1u);
    EXPECT_EQ(CharLength(text, 5), 1u); // lone lead byte at the end
    EXPECT_TRUE(IsCharStart(text, 1));
    EXPECT_FALSE(IsCharStart(text, 2));
    EXPECT_TRUE(IsCharStart(text, 3));
}

TEST(Cp932, CutNeverSplitsACharacter) {
    const std::string text = "ab\x82\xA0\x82\xA2"; // ab あい
    EXPECT_EQ(CutToBytes(text, 10), text);
    EXPECT_EQ(CutToBytes(text, 4), "ab\x82\xA0");
    EXPECT_EQ(CutToBytes(text, 3), "ab");
    EXPECT_EQ(CutToBytes(text, 0), "");
}

TEST(Cp932, TrimRemovesBlanksAndControlsOnly) {
    EXPECT_EQ(TrimBytes(" \t\r\n memo \x01"), "memo");
    EXPECT_EQ(TrimBytes("\x81\x40memo\x81\x40"), "\x81\x40memo\x81\x40"); // full-width blank stays
    EXPECT_EQ(TrimBytes("   "), "");
    EXPECT_EQ(TrimBytes(std::string("\0a\0", 3)), "a");
}

TEST(Cp932, UpperCasesAsciiAndFullWidthLatinOnly) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"memo.log", "MEMO.LOG"},
        {"\x82\x81\x82\x9A", "\x82\x60\x82\x79"}, // ａｚ -> ＡＺ
        {"\x83\x61", "\x83\x61"},                 // trail byte 'a' is not a letter
        {"\x95\x5C"
         "a",
         "\x95\x5C"
         "A"}, // 表a
        {"\xB1"
         "b",
         "\xB1"
         "B"},              // half-width katakana, then b
        {"x\x82", "X\x82"}, // lone lead byte at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpperCp932(c.in), c.out) << c.in;
}

TEST(Cp932, ConvertsBothWays) {
    struct Case {
        std::string utf8, cp932;
    };
    const Case cases[] = {
        {"abc\\", "abc\x5C"}, // backslash stays a backslash
        {"表", "\x95\x5C"},
        {"ｱｲｳ", "\xB1\xB2\xB3"}, // half-width katakana
        {"メモ帳", "\x83\x81\x83\x82\x92\xA0"},
        {"①", "\x87\x40"},                                // NEC special character
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // NUL is an ordinary byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(Cp932, UnmappableAndInvalidInput) {
    EXPECT_EQ(Utf8ToCp932("a😀b"), "a?b");
    EXPECT_EQ(Utf8ToCp932("a\xFF"
                          "b"),
              "a?b");                                 // invalid UTF-8
    EXPECT_EQ(Utf8ToCp932("x\xE3\x81"), "x?");        // truncated sequence at the end
    EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD"); // lone lead byte at the end
    EXPECT_EQ(Cp932ToUtf8("\xFF"
                          "a"),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(Cp932ToUtf8(""), "");
    const std::string big(100000, 'x');
    EXPECT_EQ(Cp932ToUtf8(big), big);
}

TEST(Cp932, ExactConversionRefusesWhatCp932CannotHold) {
    struct Case {
        std::string utf8;
        std::optional<std::string> cp932;
    };
    const Case cases[] = {
        {"表 new", std::string("\x95\x5C new")},
        {"", std::string()},
        {"ｱ①", std::string("\xB1\x87\x40")},
        {"a😀", std::nullopt},       // emoji
        {"한글", std::nullopt},     // Hangul
        {"x?", std::string("x?")},  // a real question mark is kept
        {"a\xFF", std::nullopt},    // not UTF-8
        {"\xE3\x81", std::nullopt}, // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCp932Exact(c.utf8), c.cp932) << c.utf8;
}

TEST(Cp932, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"memo.log", true},
        {"表", true},
        {"😀", true},
        {"\x95\x5C", false},         // Shift_JIS 表
        {"\x83\x81\x83\x82", false}, // Shift_JIS メモ
        {"\xC3\xB1", true},          // two half-width katakana that happen to spell ñ
        {"\xC0\xAF", false},         // overlong slash
        {"\xE0\x80\xAF", false},     // overlong slash
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xE8\xA1", false},         // cut short
        {"\x80", false},             // lone continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Cp932, FileNamesThatAreNotUtf8AreReadAsCp932) {
    struct Case {
        std::string fileName, name, shown;
    };
    const Case cases[] = {
        {"表", "\x95\x5C", "表"},       // UTF-8 on disk
        {"\x95\x5C", "\x95\x5C", "表"}, // Shift_JIS on disk
        {"\x83\x81\x83\x82\x92\xA0", "\x83\x81\x83\x82\x92\xA0", "メモ帳"},
        {"a\xFF", "a\xFF", "a\xEF\xBF\xBD"}, // neither: U+FFFD
        {"\x82", "\x82", "\xEF\xBF\xBD"},    // a lone lead byte
        {"a😀", "a?", "a?"},                  // UTF-8 beyond CP932
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameToCp932(c.fileName), c.name) << c.fileName;
        EXPECT_EQ(Cp932ToUtf8(FileNameToCp932(c.fileName)), c.shown) << c.fileName;
    }
}

namespace {

// Texts whose characters and bad sequences can be cut anywhere by a block boundary.
const std::string PieceTexts[] = {
    "aあb",    // three-byte character
    "é½ｶﾀ～−", // two- and three-byte, half-width, mapped ones
    "x😀y",     // four bytes CP932 cannot hold
    "\xFF\xFE"
    "a\x80"
    "b", // bytes that never start a character
    "a\xE3\x81"
    "z\xE3",        // a sequence cut short, twice, once at the end
    "\xF0\x9F\x98", // a four-byte sequence cut by the end of the text
    "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"
    "end", // overlong, surrogate, past U+10FFFF
    std::string("nul\0あ\r\n", 9),
};

// Converts text in blocks of block bytes as standard input is read: what a piece leaves is put
// before the next one.
std::string ConvertInPieces(std::string_view text, std::size_t block) {
    std::string out;
    std::string pending;
    for (std::size_t pos = 0;;) {
        const std::size_t n = std::min(block, text.size() - pos);
        pending.append(text.substr(pos, n));
        pos += n;
        const bool last = pos == text.size();
        const std::size_t taken = Utf8ToCp932Piece(pending, last, out);
        pending.erase(0, taken);
        EXPECT_LE(pending.size(), last ? 0u : 3u);
        if (last)
            return out;
    }
}

} // namespace

TEST(Cp932, ConversionInPiecesIsTheWholeConversion) {
    for (const std::string& text : PieceTexts) {
        const std::string whole = Utf8ToCp932(text);
        for (std::size_t block = 1; block <= text.size(); ++block)
            EXPECT_EQ(ConvertInPieces(text, block), whole) << text << " in blocks of " << block;
        // Two pieces, cut at every byte.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            std::string out;
            const std::size_t taken =
                Utf8ToCp932Piece(std::string_view(text).substr(0, cut), cut == text.size(), out);
            Utf8ToCp932Piece(std::string_view(text).substr(taken), true, out);
            EXPECT_EQ(out, whole) << text << " cut at " << cut;
        }
    }
    EXPECT_EQ(Utf8ToCp932("a\xE3\x81z"), "a??z"); // what the pieces are held to
}

// Long texts go through tables built from iconv, short ones through iconv: the same characters
// either way, for every CP932 byte pair, every BMP code unit and malformed UTF-8. Pieces are
// cut after an LF, where every decoder is in step again, and each is short.
TEST(Cp932, LongTextsConvertAsShortOnes) {
    std::vector<std::string> cp932Pieces;
    for (int lead = 0; lead < 256; ++lead) {
        std::string piece;
        for (int trail = 0; trail < 256; ++trail)
            piece += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
        cp932Pieces.push_back(piece);
    }
    cp932Pieces.push_back("\x82"); // a lone lead byte at the end
    std::string cp932;
    std::u16string expectedUtf16;
    for (const std::string& piece : cp932Pieces) {
        cp932 += piece;
        std::u16string part(piece.size(), u'\0');
        part.resize(Cp932ToUtf16(piece, part.data()));
        expectedUtf16 += part;
    }
    std::u16string utf16(cp932.size(), u'\0');
    utf16.resize(Cp932ToUtf16(cp932, utf16.data()));
    EXPECT_TRUE(utf16 == expectedUtf16);

    // Every BMP unit, lone surrogates among them, and pairs of both orders.
    std::u16string units;
    std::string expectedCp932;
    for (char32_t u = 0; u < 0x10000; u += 0x400) {
        std::u16string piece;
        for (char32_t v = u; v < u + 0x400; ++v)
            piece += static_cast<char16_t>(v);
        piece += u"\xD83D\xDE00\xDE00\xD83Dx"; // a pair never spans two pieces
        units += piece;
        AppendUtf16AsCp932(piece, expectedCp932);
    }
    std::string fromUnits;
    AppendUtf16AsCp932(units, fromUnits);
    EXPECT_EQ(fromUnits, expectedCp932);

    std::string utf8;
    std::string expected;
    const char* const junk[] = {
        "\xFF",        "\xE3\x81",         "\xE3\x81z",        "\xED\xA0\x80",
        "\xC0\xAF",    "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80", "\x80\x80",
        "\xEF\xBF\xBF"};
    for (std::size_t i = 0; i < fromUnits.size(); i += 3000) {
        std::string piece = Cp932ToUtf8(fromUnits.substr(i, 3000)) + junk[i / 3000 % 9] + "\n";
        utf8 += piece;
        expected += Utf8ToCp932(piece);
    }
    EXPECT_EQ(Utf8ToCp932(utf8), expected);
}

// The listing's conversion through the tables gives what iconv gives, text by text: every
// single byte, every byte pair, a lone lead byte at the end, and ASCII runs around them.
TEST(Cp932, AppendedUtf8IsIconvsUtf8) {
    std::vector<std::string> texts = {"", "ASCII only\t~\\", "\x82", "a\x82", "\x82\xA0\x82\xA0"};
    for (int lead = 0; lead < 256; ++lead) {
        texts.push_back(std::string(1, static_cast<char>(lead)));
        for (int trail = 0; trail < 256; ++trail)
            texts.push_back({'x', static_cast<char>(lead), static_cast<char>(trail), 'y'});
    }
    std::string all = "prefix ";
    std::string expectedAll = "prefix ";
    for (const std::string& text : texts) {
        const std::string expected = Cp932ToUtf8(text);
        std::string got;
        AppendCp932AsUtf8(text, got);
        ASSERT_EQ(got, expected) << ::testing::PrintToString(text);
        AppendCp932AsUtf8(text, all);
        expectedAll += expected;
    }
    EXPECT_EQ(all, expectedAll); // appends, leaving what out held
}
