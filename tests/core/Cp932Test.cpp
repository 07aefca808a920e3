#include "core/text/Cp932.h"

#include <gtest/gtest.h>

using namespace snipcase;

TEST(Cp932, LeadBytesAndStepping) {
    // 表 = 0x95 0x5C: the trail byte is a backslash and must never be taken for one.
    const std::string text = "a\x95\x5C" "b\xB1\x82";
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
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"memo.log", "MEMO.LOG"},
        {"\x82\x81\x82\x9A", "\x82\x60\x82\x79"},        // ａｚ -> ＡＺ
        {"\x83\x61", "\x83\x61"},                        // trail byte 'a' is not a letter
        {"\x95\x5C" "a", "\x95\x5C" "A"},                // 表a
        {"\xB1" "b", "\xB1" "B"},                        // half-width katakana, then b
        {"x\x82", "X\x82"},                              // lone lead byte at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpperCp932(c.in), c.out) << c.in;
}

TEST(Cp932, ConvertsBothWays) {
    struct Case { std::string utf8, cp932; };
    const Case cases[] = {
        {"abc\\", "abc\x5C"},                             // backslash stays a backslash
        {"表", "\x95\x5C"},
        {"ｱｲｳ", "\xB1\xB2\xB3"},                          // half-width katakana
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
    EXPECT_EQ(Utf8ToCp932("a\xFF" "b"), "a?b");       // invalid UTF-8
    EXPECT_EQ(Utf8ToCp932("x\xE3\x81"), "x?");         // truncated sequence at the end
    EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");  // lone lead byte at the end
    EXPECT_EQ(Cp932ToUtf8("\xFF" "a"), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(Cp932ToUtf8(""), "");
    const std::string big(100000, 'x');
    EXPECT_EQ(Cp932ToUtf8(big), big);
}
