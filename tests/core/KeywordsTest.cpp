#include "core/search/Keywords.h"
#include "core/text/Cp932.h"

#include <gtest/gtest.h>

using namespace snipcase;
using Keywords = std::vector<std::string>;

TEST(Keywords, SplitByCommasBlanksAndQuotes) {
    const struct {
        std::string text;
        Keywords split;
    } cases[] = {
        {"ab,\"c d\",e f", {"ab", "c d", "e", "f"}},
        {"a,,b", {"a", "", "b"}},
        {"a , b", {"a", "b"}},
        {"a\tb\r\nc", {"a", "b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open quote", {"open quote"}},
        {"\"\"", {""}},
        {"\"a\"b", {"a", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {"", {}},
        {"   ", {}},
        // 表 (0x95 0x5C) and a lead byte before a comma or a quote: trail bytes never separate.
        {"\x95\x5C,x", {"\x95\x5C", "x"}},
        {"a\x81,b", {"a\x81,b"}},
        {"\"a\x81\"b\"", {"a\x81\"b"}},
        {"abc\x82", {"abc\x82"}}, // a lone lead byte at the end stays in the keyword
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitKeywords(c.text), c.split) << testing::PrintToString(c.text);
}

TEST(Keywords, SearchKeywordsAreTrimmedAndNeverEmpty) {
    EXPECT_EQ(SearchKeywords("  a,,b  "), (Keywords{"a", "b"}));
    EXPECT_EQ(SearchKeywords("\" a \",\"  \""), (Keywords{"a"}));
    EXPECT_EQ(SearchKeywords(" \t "), Keywords{});
    EXPECT_EQ(SearchKeywords(Utf8ToCp932("クリップ　ボード")),
              (Keywords{Utf8ToCp932("クリップ　ボード")}));
}

// The text is trimmed before it is split: a control byte before a quote (no separator) would
// otherwise glue the quote to a plain keyword.
TEST(Keywords, SearchTextIsTrimmedOnceThenSplit) {
    const SearchText read = ReadSearchText(std::string("\0 \"a b\",c \x01", 11));
    EXPECT_EQ(read.Trimmed, "\"a b\",c");
    EXPECT_EQ(read.Keywords, (Keywords{"a b", "c"}));
    EXPECT_FALSE(read.Blank());
    EXPECT_EQ(ReadSearchText(std::string("\0\"a b\"", 6)).Keywords, Keywords{"a b"});
    const SearchText quotes = ReadSearchText(" \"\" ");
    EXPECT_EQ(quotes.Trimmed, "\"\"");
    EXPECT_TRUE(quotes.Keywords.empty());
    EXPECT_FALSE(quotes.Blank()); // a text, but no keyword: the search finds nothing
    EXPECT_TRUE(ReadSearchText(std::string(" \t\0\r\n", 5)).Blank());
}
