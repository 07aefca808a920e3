#include "core/store/CategorySelection.h"

#include <gtest/gtest.h>

using namespace snipcase;

namespace {
// The catalogue of the given names (the files do not matter to the selection).
struct List : CategoryList {
    List(std::initializer_list<const char*> names) {
        for (const char* name : names)
            push_back({name, std::string(name) + ".log"});
    }
};
constexpr std::optional<std::size_t> None = std::nullopt;
} // namespace

TEST(CategorySelection, AfterDeletion) {
    struct Case {
        const char* what;
        List categories; // after the deletion
        std::string shown;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"another category deleted: selection kept", {"a", "memo", "z"}, "memo", 1},
        {"selected deleted: first remaining", {"a", "z"}, "memo", 0},
        {"last category deleted: nothing", {}, "memo", None},
        {"nothing was selected", {"a", "b"}, "", 0},
        {"match is case-sensitive", {"MEMO", "x"}, "memo", 0},
        {"first of two equal names", {"b", "a", "a"}, "a", 1},
        {"an empty name shows no text", {"x", ""}, "", 0},
        {"cp932 names compare as bytes", {"\x95\x5C", "\x95\x5D"}, "\x95\x5D", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectAfterCategoryChange(c.categories, c.shown), c.expected) << c.what;
}

TEST(CategorySelection, AfterRenaming) {
    struct Case {
        const char* what;
        List categories; // after the renaming
        std::string shown;
        CategoryRenaming renaming;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"selected renamed: new name selected", {"a", "new", "z"}, "old", {"old", "new"}, 1},
        {"another renamed: selection kept", {"b", "memo", "z"}, "memo", {"a", "z"}, 1},
        {"renamed to another place", {"m", "aaa"}, "zzz", {"zzz", "aaa"}, 1},
        {"old name compared case-sensitively", {"a", "new"}, "OLD", {"old", "new"}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectAfterCategoryChange(c.categories, c.shown, c.renaming), c.expected)
            << c.what;
}
