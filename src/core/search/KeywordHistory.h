#pragma once

// The search dialog's keyword history: the texts of the last ten searches, newest first.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

inline constexpr std::size_t KeywordHistoryLimit = 10;

// Records keyword (CP932, untrimmed, possibly empty) as the newest entry of history. Entries
// compare by their exact bytes, so a text that differs only in case or in a trailing blank is
// a new entry. A text already listed keeps its place: the list is not reordered, and false is
// returned. Otherwise it goes first and the oldest entry beyond KeywordHistoryLimit drops out.
bool AddToKeywordHistory(std::vector<std::string>& history, std::string_view keyword);

} // namespace snipcase
