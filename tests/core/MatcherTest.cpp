#include "core/search/Matcher.h"
#include "core/text/Cp932.h"

#include "MatcherReference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace snipcase;

namespace {

std::string Sj(const char* utf8) {
    return Utf8ToCp932(utf8);
}

struct ExampleCase {
    std::string text;
    std::string keyword;
    const char* foundAt; // one mark per precision 0..4: Y found, - not found
    std::size_t start;
    std::size_t length;
};

void ExpectPrecisions(const ExampleCase& c) {
    for (int precision = 0; precision <= 4; ++precision) {
        SCOPED_TRACE("precision " + std::to_string(precision) + " text [" + Cp932ToUtf8(c.text) +
                     "] keyword [" + Cp932ToUtf8(c.keyword) + "]");
        const MatchSwitches switches = SwitchesForPrecision(precision);
        const MatchResult fast = MatchText(c.text, c.keyword, switches);
        const MatchResult slow = reference::Match(c.text, c.keyword, switches);
        EXPECT_EQ(fast, slow);
        if (c.foundAt[precision] == 'Y') {
            EXPECT_TRUE(fast.found);
            EXPECT_EQ(fast.start, c.start);
            EXPECT_EQ(fast.length, c.length);
        } else {
            EXPECT_FALSE(fast.found);
        }
    }
}

} // namespace

TEST(Matcher, PrecisionsSelectTheirSwitches) {
    EXPECT_EQ(SwitchesForPrecision(0), MatchCase);
    EXPECT_EQ(SwitchesForPrecision(1), 0u);
    EXPECT_EQ(SwitchesForPrecision(2), IgnoreWidth);
    EXPECT_EQ(SwitchesForPrecision(3), IgnoreWidth | SkipLineBreaks);
    EXPECT_EQ(SwitchesForPrecision(4), IgnoreWidth | SkipLineBreaks | SkipBlanks);
}

// The full-width forms checked against the code page converter, character by character.
TEST(Matcher, WideFormsAreTheFullWidthCharacters) {
    const std::string ascii = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                              "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    const std::string wideAscii = Sj(
        "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬ"
        "ＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙ"
        "ｚ｛｜｝￣");
    const std::string kana = Sj("｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ");
    const std::string wideKana =
        Sj("。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソ"
           "タチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
    ASSERT_EQ(kana.size(), 0xDF - 0xA1 + 1u);
    EXPECT_EQ(WidenText(ascii), wideAscii);
    EXPECT_EQ(WidenText(kana), wideKana);
    for (int b : {0x00, 0x0A, 0x1F, 0x7F, 0x80, 0xA0, 0xFD, 0xFF}) {
        EXPECT_EQ(WideFormTable()[b].length, 1) << b;
        EXPECT_EQ(WideFormTable()[b].bytes[0], b);
    }
}

TEST(Matcher, WidenCombinesSoundMarksAndKeepsDoubleByteCharacters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ｶﾞｲﾄﾞ", "ガイド"}, {"ﾊﾟﾝ", "パン"},        {"ｳﾞｫ", "ヴォ"},  {"ｳﾟ", "ウ゜"},
        {"ﾎﾟﾎﾞﾎ", "ポボホ"}, {"ｱﾞ", "ア゛"},         {"ﾞｶ", "゛カ"},   {"能¥", "能￥"},
        {"ｶ", "カ"},         {"漢字ｶﾅ", "漢字カナ"}, {"ﾂﾞﾄﾞ", "ヅド"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidenText(Sj(c.in)), Sj(c.out)) << c.in;
    EXPECT_EQ(WidenText("\x82"), "\x82"); // a lone lead byte at the end is kept, nothing added
}

TEST(Matcher, WorkedExamples) {
    const ExampleCase cases[] = {
        {"a Memo here", "Memo", "YYYYY", 2, 4},
        {"a memo here", "Memo", "-YYYY", 2, 4},
        {Sj("ＭＥＭＯ"), "memo", "--YYY", 0, 8},
        {Sj("ｍｅｍｏ"), Sj("ＭＥＭＯ"), "-YYYY", 0, 8},
        {Sj("ガイド"), Sj("ｶﾞｲﾄﾞ"), "--YYY", 0, 6},
        {Sj("ｶﾞｲﾄﾞ"), Sj("ガイド"), "--YYY", 0, 5},
        {Sj("ガイド"), Sj("カイト"), "-----", 0, 0},
        {Sj("パン"), Sj("ﾊﾟﾝ"), "--YYY", 0, 4},
        {Sj("ヴォ"), Sj("ｳﾞｫ"), "--YYY", 0, 4},
        {Sj("あいう"), Sj("アイウ"), "-----", 0, 0},
        {Sj("１２３"), "123", "--YYY", 0, 6},
        {"a\r\nb", "ab", "---YY", 0, 4},
        {"a b", "ab", "----Y", 0, 3},
        {"a\tb", "ab", "----Y", 0, 3},
        {Sj("a　b"), "ab", "----Y", 0, 4},
        {"a \r\n b", "ab", "----Y", 0, 6},
        {"ab", "a b", "-----", 0, 0},
        {"\x94\x5C", "\x5C", "-----", 0, 0}, // 能 does not contain ¥
    };
    for (const auto& c : cases)
        ExpectPrecisions(c);
}

TEST(Matcher, EdgeCases) {
    const ExampleCase cases[] = {
        {"", "a", "-----", 0, 0},
        {"a", "", "-----", 0, 0},
        {"ab", "abc", "-----", 0, 0},
        {"\x94\x5C\x5C", "\x5C", "YYYYY", 2, 1}, // the real ¥ after 能 is found
        {Sj("アA"), "A", "YYYYY", 2, 1},         // A is the trail byte of ア first
        {"\x82\x82\x82\x82"
         "A",
         "A", "YYYYY", 4, 1}, // an even run of lead-range bytes
        {"\x82\x82\x82"
         "A",
         "A", "-----", 0, 0},                // an odd run: A is a trail byte
        {Sj("ｶﾞ"), Sj("カ"), "-----", 0, 0}, // the pair is one character, ガ
        {Sj("ｶﾞ"), Sj("ガ"), "--YYY", 0, 2},
        {Sj("ｶﾞ"), Sj("ｶ"), "YY---", 0, 1},
        {Sj("ｳﾟ"), Sj("ｳﾟ"), "YYYYY", 0, 2}, // ｳ combines with the voiced mark only
        {Sj("ｳﾟ"), Sj("ウ"), "--YYY", 0, 1},
        {" \r\nab\r\n ", "ab", "YYYYY", 3, 2}, // never a leading or trailing blank
        {"a\r\n\r\nb", "ab", "---YY", 0, 6},
        {Sj("a \t\r\n　b"), "ab", "----Y", 0, 8},
        {Sj("a　b"), "a b", "--YYY", 0, 4}, // a keyword blank needs a text blank
        {"a\tb", "a\tb", "YYYYY", 0, 3},    // a control byte inside the keyword
        {std::string("me\0mo memo", 10), "memo", "YYYYY", 6, 4}, // NUL neither matches nor ends
        {std::string("a\0b", 3), "ab", "-----", 0, 0},
        // A keyword whose first character no text byte can be, in a text long enough for the
        // searches that take many positions at once.
        {std::string("a\0ba\0ba\0ba\0ba\0ba\0b", 18), std::string("\0b", 2), "-----", 0, 0},
        {"xxxxxxxxxxxxxxxxxxxxmEmo", "memo", "-YYYY", 20, 4}, // second byte folded
        {"xxxxxxxxxxxxxxxxxxxxm\r\nemo", "memo", "---YY", 20, 6},
        {"x\x82", "\x82", "YYYYY", 1, 1}, // lone lead bytes at both ends
        {Sj("xyzｍｅｍｏ"), "MEMO", "--YYY", 3, 8},
        {"MEMO", Sj("ｍｅｍｏ"), "--YYY", 0, 4},
        {Sj("ＡＢＣ"), Sj("ａｂｃ"), "-YYYY", 0, 6},
    };
    for (const auto& c : cases)
        ExpectPrecisions(c);
}

// Random CP932-ish texts built from the pieces that matter, compared with the reference matcher
// under every combination of switches.
TEST(Matcher, FastMatchesReferenceOnRandomText) {
    const std::string pieces[] = {
        "a",      "m",      "M",      "e",      "o",
        " ",      "\r",     "\n",     "\t",     std::string(1, '\0'),
        "\x5C",   Sj("　"), Sj("ｍ"), Sj("Ｍ"), Sj("ｅ"),
        Sj("ｶ"),  Sj("ﾞ"),  Sj("ﾟ"),  Sj("ｳ"),  Sj("ﾊ"),
        Sj("ガ"), Sj("カ"), Sj("パ"), Sj("ヴ"), Sj("能"),
        Sj("ア"), "\x82",   "\x83",   "\x81",   "A",
        "1",      Sj("１"), "\xDE",
    };
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    const auto randomText = [&](std::size_t pieceCount) {
        std::string s;
        for (std::size_t i = 0; i < pieceCount; ++i)
            s += (rng() % 10 == 0) ? std::string(1, static_cast<char>(anyByte(rng)))
                                   : pieces[pick(rng)];
        return s;
    };
    std::size_t hits = 0;
    for (int round = 0; round < 20000; ++round) {
        // Every fourth text is long enough for the searches that take many positions at once.
        const std::string text = randomText(round % 4 == 0 ? rng() % 200 : rng() % 40);
        std::string keyword;
        if (!text.empty() && rng() % 2 == 0) {
            const std::size_t from = rng() % text.size();
            keyword = text.substr(from, 1 + rng() % 6);
        } else {
            keyword = randomText(1 + rng() % 4);
        }
        const MatchSwitches switches = static_cast<MatchSwitches>(rng() % 16);
        const MatchResult fast = MatchText(text, keyword, switches);
        ASSERT_EQ(fast, reference::Match(text, keyword, switches))
            << "switches " << switches << " text " << testing::PrintToString(text) << " keyword "
            << testing::PrintToString(keyword);
        hits += fast.found;
    }
    EXPECT_GT(hits, 2000u); // the comparison exercised found and not-found alike
}

TEST(Matcher, PreparedKeywordFindsInManyTexts) {
    const PreparedKeyword keyword(Sj("クリップボード"), SwitchesForPrecision(4));
    EXPECT_TRUE(keyword.Find(Sj("これはｸﾘｯﾌﾟﾎﾞｰﾄﾞです")).found);
    EXPECT_TRUE(keyword.Find(Sj("クリップ\r\nボード")).found);
    EXPECT_FALSE(keyword.Find(Sj("くりっぷぼーど")).found);
    const MatchResult r = keyword.Find(Sj("xｸﾘｯﾌﾟ ﾎﾞｰﾄﾞ"));
    EXPECT_EQ(r, (MatchResult{true, 1, 11}));
}
