#include "core/capture/SourceCapture.h"

#include "core/text/Cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace snipcase {
namespace {

TEST(SourceCaptureTest, BrowserTitlesAreTheCp932Bytes) {
    EXPECT_EQ(BrowserTitles[2], Utf8ToCp932("ｲﾝﾀｰﾈｯﾄ ｴｸｽﾌﾟﾛｰﾗ"));
    EXPECT_EQ(BrowserTitles[2].size(), 16u);
    EXPECT_EQ(BrowserTitles[2][7], ' ');
}

struct TCaptureCase {
    const char* Name;
    std::string Title; // CP932
    std::string Address;
    std::string WantUrl;
    bool WantStopped;
};

class CaptureSourceTest : public testing::TestWithParam<TCaptureCase> {};

TEST_P(CaptureSourceTest, AppliesTheBrowserTest) {
    const TCaptureCase& c = GetParam();
    const TSourceCapture got = CaptureSource(c.Title, c.Address);
    EXPECT_EQ(got.Title, c.Title) << "the title is always kept";
    EXPECT_EQ(got.Url, c.WantUrl);
    EXPECT_EQ(got.Stopped, c.WantStopped);
}

const std::string url = "https://example.org/a?b=1";
const std::string katakanaBrowser = Utf8ToCp932("ホーム - ｲﾝﾀｰﾈｯﾄ ｴｸｽﾌﾟﾛｰﾗ");

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureSourceTest,
    testing::Values(TCaptureCase{"PlainEditorNoAddress", "notes.txt - Editor", "", "", false},
                    TCaptureCase{"AddressWithoutBrowserTitle", "Example Domain", url, url, false},
                    TCaptureCase{"ExplorerTitleWithAddress", "Home - Microsoft Internet Explorer",
                                 url, url, false},
                    TCaptureCase{"BrowserTitleWithoutAddress", "Page - Netscape", "", "", false},
                    TCaptureCase{"TextFileNamedNetscape", "Netscape.txt - Editor", url, url, false},
                    TCaptureCase{"HalfWidthKatakanaBrowser", katakanaBrowser, url, url, false},
                    TCaptureCase{"HiddenBrowserWindow", "Hidden - Netscape", url, "", true},
                    TCaptureCase{"SlaveWindow", "NetscapeSlaveWindow", url, "", true},
                    TCaptureCase{"HiddenWithAddressOnly", "Hidden page", url, "", true},
                    TCaptureCase{"HiddenWithoutBrowser", "Hidden page", "", "", false},
                    TCaptureCase{"HiddenIsCaseSensitive", "hidden - Netscape", url, url, false},
                    TCaptureCase{"BrowserNameIsCaseSensitive", "page - netscape", "", "", false},
                    TCaptureCase{"EmptyTitle", "", "", "", false}),
    [](const testing::TestParamInfo<TCaptureCase>& info) { return info.param.Name; });

TEST(SourceCaptureTest, TitleIsCutToWholeCharactersWithin254Bytes) {
    // 127 two-byte characters are exactly 254 bytes; one ASCII byte first makes the last
    // character straddle the limit, so it must be dropped whole.
    std::string utf8;
    for (int i = 0; i < 127; ++i)
        utf8 += "あ";
    EXPECT_EQ(SourceTitleFromUtf8(utf8).size(), 254u);
    const std::string shifted = SourceTitleFromUtf8("x" + utf8);
    EXPECT_EQ(shifted.size(), 253u);
    EXPECT_EQ(CutToBytes(shifted, 253), shifted);
    EXPECT_EQ(shifted.substr(0, 3), Utf8ToCp932("xあ"));

    EXPECT_EQ(SourceTitleFromUtf8(std::string(300, 'a')), std::string(254, 'a'));
    EXPECT_EQ(SourceTitleFromUtf8("Mozilla Firefox"), "Mozilla Firefox");
    EXPECT_EQ(SourceTitleFromUtf8("メモ帳"), Utf8ToCp932("メモ帳"));
}

TEST(SourceCaptureTest, TitleWithCharacterOutsideCp932GetsQuestionMark) {
    EXPECT_EQ(SourceTitleFromUtf8("a\xF0\x9F\x98\x80z"), "a?z");
}

struct TUrlCase {
    const char* Name;
    std::string Utf8;
    std::string Want;
};

class SourceUrlTest : public testing::TestWithParam<TUrlCase> {};

TEST_P(SourceUrlTest, TakesTheFirstLine) {
    EXPECT_EQ(SourceUrlFromUtf8(GetParam().Utf8), GetParam().Want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SourceUrlTest,
    testing::Values(TUrlCase{"Plain", "https://a.example/", "https://a.example/"},
                    TUrlCase{"WithTitleLine", "https://a.example/\nA page", "https://a.example/"},
                    TUrlCase{"CrLf", "https://a.example/\r\nA page", "https://a.example/"},
                    TUrlCase{"TrailingNewline", "https://a.example/\n", "https://a.example/"},
                    TUrlCase{"Blanks", "  https://a.example/ ", "https://a.example/"},
                    TUrlCase{"Empty", "", ""}, TUrlCase{"OnlyNewline", "\n", ""},
                    TUrlCase{"Japanese", "https://例.jp/ページ",
                             Utf8ToCp932("https://例.jp/ページ")},
                    TUrlCase{"Long", std::string(400, 'u'), std::string(255, 'u')}),
    [](const testing::TestParamInfo<TUrlCase>& info) { return info.param.Name; });

TEST(SourceCaptureTest, LongJapaneseAddressIsCutOnACharacterBoundary) {
    std::string utf8 = "h";
    for (int i = 0; i < 200; ++i)
        utf8 += "ぺ";
    const std::string got = SourceUrlFromUtf8(utf8);
    EXPECT_EQ(got.size(), 255u); // "h" + 127 two-byte characters
    EXPECT_EQ(CutToBytes(got, 255), got);
}

} // namespace
} // namespace snipcase
