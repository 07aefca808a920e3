#include "core/search/KeywordHistory.h"

#include <gtest/gtest.h>

using namespace snipcase;
using History = std::vector<std::string>;

namespace {

History Numbered(int first, int last) { // newest first: "k<last>" ... "k<first>"
    History history;
    for (int i = last; i >= first; --i)
        history.push_back("k" + std::to_string(i));
    return history;
}

} // namespace

TEST(KeywordHistory, NewestFirstExactBytesNoReordering) {
    const struct {
        const char* name;
        History before;
        std::string keyword;
        bool added;
        History after;
    } cases[] = {
        {"first entry", {}, "a", true, {"a"}},
        {"new goes first", {"a", "b"}, "c", true, {"c", "a", "b"}},
        {"listed keeps its place", {"a", "b", "c"}, "c", false, {"a", "b", "c"}},
        {"empty text is an entry", {"a"}, "", true, {"", "a"}},
        {"empty text once only", {"a", ""}, "", false, {"a", ""}},
        {"case differs", {"abc"}, "ABC", true, {"ABC", "abc"}},
        {"trailing blank differs", {"abc"}, "abc ", true, {"abc ", "abc"}},
        {"leading blank differs", {"abc"}, " abc", true, {" abc", "abc"}},
        // 検索 in CP932 against the same with a full-width blank after it
        {"double-byte text",
         {"\x8C\x9F\x8D\xF5"},
         "\x8C\x9F\x8D\xF5\x81\x40",
         true,
         {"\x8C\x9F\x8D\xF5\x81\x40", "\x8C\x9F\x8D\xF5"}},
        {"ninth to tenth", Numbered(1, 9), "k10", true, Numbered(1, 10)},
        {"eleventh pushes the oldest out", Numbered(1, 10), "k11", true, Numbered(2, 11)},
        {"oldest reused stays last", Numbered(1, 10), "k1", false, Numbered(1, 10)},
    };
    for (const auto& c : cases) {
        History history = c.before;
        EXPECT_EQ(AddToKeywordHistory(history, c.keyword), c.added) << c.name;
        EXPECT_EQ(history, c.after) << c.name;
    }
}
