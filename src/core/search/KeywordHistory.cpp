#include "core/search/KeywordHistory.h"

#include <algorithm>

namespace snipcase {

bool AddToKeywordHistory(std::vector<std::string>& history, std::string_view keyword) {
    if (std::find(history.begin(), history.end(), keyword) != history.end())
        return false;
    history.emplace(history.begin(), keyword);
    if (history.size() > KeywordHistoryLimit)
        history.resize(KeywordHistoryLimit);
    return true;
}

} // namespace snipcase
