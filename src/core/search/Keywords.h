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

// The keywords a search tries: text trimmed and split, each keyword trimmed, empty ones left
// out. Empty when the text is blank (the search then does nothing).
std::vector<std::string> SearchKeywords(std::string_view text);

} // namespace snipcase
