#pragma once

// Splitting the search dialog's keyword text into keywords. Commas and the bytes 0x01..0x20
// separate keywords; a keyword in double quotes may hold them, two double quotes inside it
// standing for one. Lead bytes are respected, so a trail byte is never taken for a separator.

#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

// The keywords of text in order, as written: two commas in a row give an empty keyword, and
// a keyword is not trimmed.
std::vector<std::string> SplitKeywords(std::string_view text);

// A search's keyword text, read once: the text without the blanks and control bytes at its
// ends (as the no-hits message names it), and the keywords a search tries: that text split,
// each keyword trimmed (quotes may hold blanks), empty ones left out.
struct SearchText final {
    std::string Trimmed;
    std::vector<std::string> Keywords;
    // A blank text: the search does nothing at all.
    bool Blank() const noexcept { return Trimmed.empty(); }
};
SearchText ReadSearchText(std::string_view text);

// ReadSearchText(text).Keywords.
std::vector<std::string> SearchKeywords(std::string_view text);

} // namespace snipcase
