#pragma once

// The rules that turn "where did this clipboard text come from" into the Window and URL
// fields of a memo: the title cut, the browser test and the address clean-up. The desktop
// layer reads the raw values (window title, page address published with the copied text);
// everything decided about them lives here so that it can be tested without a display.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace snipcase {

// Longest window title kept, in CP932 bytes (a 256-byte buffer with a 255 limit held at
// most 254 characters and the terminator).
inline constexpr std::size_t MaxSourceTitleBytes = 254;
// Longest page address kept, in CP932 bytes (the address field was read into 256 bytes).
inline constexpr std::size_t MaxSourceUrlBytes = 255;

// Titles that mark the foreground window as a web browser, CP932 bytes, tested in this order.
// The third is "ｲﾝﾀｰﾈｯﾄ ｴｸｽﾌﾟﾛｰﾗ" in half-width katakana (16 bytes).
inline constexpr std::array<std::string_view, 3> BrowserTitles = {
    "Microsoft Internet Explorer",
    "Netscape",
    "\xB2\xDD\xC0\xB0\xC8\xAF\xC4 \xB4\xB8\xBD\xCC\xDF\xDB\xB0\xD7",
};

// UTF-8 window title -> CP932, cut to MaxSourceTitleBytes without splitting a character.
std::string SourceTitleFromUtf8(std::string_view utf8Title);

// The page address a browser published with the copied text, as UTF-8 (first line only,
// surrounding blanks and a trailing CR removed) -> CP932, cut to MaxSourceUrlBytes on a
// character boundary. Empty input gives empty output.
std::string SourceUrlFromUtf8(std::string_view utf8Address);

// True when the CP932 title contains one of BrowserTitles (exact, case-sensitive bytes).
bool IsBrowserTitle(std::string_view cp932Title);

// True when a browser title belongs to a window whose copies are not captured:
// it contains "Hidden" or "NetscapeSlaveWindow" (case-sensitive).
bool IsHiddenBrowserTitle(std::string_view cp932Title);

// What one clipboard change captured.
struct TSourceCapture final {
    std::string Title;    // CP932, at most MaxSourceTitleBytes
    std::string Url;      // CP932, empty unless the copy came from a browser
    bool Stopped = false; // a hidden browser window: nothing more happens for this change
                          // (continuous memo mode does not see it)
};

// Applies the browser test to a captured title (CP932, already cut) and the address the
// clipboard carried (CP932, may be empty). A copy is a browser copy when the title names a
// browser or when the clipboard carries an address; a browser copy whose title says
// "Hidden"/"NetscapeSlaveWindow" keeps its title, gets no address and is Stopped.
TSourceCapture CaptureSource(std::string title, std::string address);

} // namespace snipcase
