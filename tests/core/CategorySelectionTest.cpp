#include "core/store/CategorySelection.h"

#include <gtest/gtest.h>

using namespace snipcase;

namespace {
// A catalogue from "name=file" entries, or plain names whose file is name + ".log". Two
// entries may show one name, as a UTF-8 and a Shift_JIS spelling of it do.
struct List : CategoryList {
    List(std::initializer_list<std::string> entries) {
        for (const std::string& entry : entries) {
            const std::size_t eq = entry.find('=');
            if (eq == std::string::npos)
                push_back({entry, "/d/" + entry + ".log"});
            else
                push_back({entry.substr(0, eq), "/d/" + entry.substr(eq + 1)});
        }
    }
};
std::filesystem::path F(const std::string& fileName) {
    return fileName.empty() ? std::filesystem::path() : std::filesystem::path("/d/" + fileName);
}
constexpr std::optional<std::size_t> None = std::nullopt;
} // namespace

TEST(CategorySelection, AfterDeletionTheSelectedFileIsKept) {
    struct Case {
        const char* what;
        List categories; // after the deletion
        std::string selected;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"another category deleted: selection kept", {"a", "memo", "z"}, "memo.log", 1},
        {"selected deleted: first remaining", {"a", "z"}, "memo.log", 0},
        {"last category deleted: nothing", {}, "memo.log", None},
        {"nothing was selected", {"a", "b"}, "", 0},
        {"an empty name shows no text", {"x", "=.log"}, ".log", 0},
        // Two files showing one name: the selected file, not the first of that name.
        {"second of two equal names", {"b", "a=a1.log", "a=a2.log"}, "a2.log", 2},
        {"first of two equal names", {"a=a1.log", "a=a2.log"}, "a1.log", 0},
        {"same name, other file: lost", {"a=a1.log", "z"}, "a2.log", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectAfterCategoryChange(c.categories, F(c.selected)), c.expected) << c.what;
}

TEST(CategorySelection, AfterRenamingTheRenamedFileIsFollowed) {
    struct Case {
        const char* what;
        List categories; // after the renaming
        std::string selected;
        std::string oldFile, newFile;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"selected renamed: new file selected",
         {"a", "new", "z"},
         "old.log",
         "old.log",
         "new.log",
         1},
        {"another renamed: selection kept", {"b", "memo", "z"}, "memo.log", "a.log", "z.log", 1},
        {"renamed to another place", {"m", "aaa"}, "zzz.log", "zzz.log", "aaa.log", 1},
        {"the renamed one shared its name with the selected one",
         {"a=a1.log", "b=b.log"},
         "a1.log",
         "a2.log",
         "b.log",
         0},
        {"nothing selected", {"a", "b"}, "", "", "b.log", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectAfterCategoryChange(c.categories, F(c.selected),
                                            CategoryRenaming{F(c.oldFile), F(c.newFile)}),
                  c.expected)
            << c.what;
}

TEST(CategorySelection, RefillKeepsThePickByItsFile) {
    struct Case {
        const char* what;
        List categories; // the refilled list
        std::string picked, registration;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"a category inserted before the pick", {"a", "b", "c"}, "c.log", "b.log", 2},
        {"the pick deleted: the registration window's", {"a", "c"}, "b.log", "c.log", 1},
        {"no pick yet: the registration window's", {"a", "b"}, "", "b.log", 1},
        {"neither listed: nothing", {"a"}, "b.log", "c.log", None},
        {"nothing anywhere", {}, "", "", None},
        {"the pick shares its name with an earlier file",
         {"x=x1.log", "x=x2.log"},
         "x2.log",
         "x1.log",
         1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectAfterRefill(c.categories, F(c.picked), F(c.registration)), c.expected)
            << c.what;
}

TEST(CategorySelection, AfterARescanTheSelectedFileIsKeptOrFallsBack) {
    struct Case {
        const char* what;
        List categories; // as rescanned
        std::string selected;
        bool continuous;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"a file added before it: kept by its file", {"a", "b", "memo"}, "memo.log", false, 2},
        {"a replaced file is listed again: kept", {"memo", "z"}, "memo.log", false, 0},
        {"gone: the first, as after a deletion", {"a", "z"}, "memo.log", false, 0},
        {"gone, nothing left", {}, "memo.log", false, None},
        {"a first category appears", {"new"}, "", false, 0},
        {"continuous mode: kept by its file", {"a", "memo"}, "memo.log", true, 1},
        {"continuous mode: gone selects nothing", {"a", "z"}, "memo.log", true, None},
        {"continuous mode without a category: still none", {"a"}, "", true, None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectAfterRescan(c.categories, F(c.selected), c.continuous), c.expected)
            << c.what;
}

TEST(CategorySelection, ARescanThatLosesAFileIsLookedAtAgain) {
    struct Case {
        const char* what;
        List before;
        List after;
        bool loses;
        bool same;
    };
    const Case cases[] = {
        {"nothing changed", {"a", "b"}, {"a", "b"}, false, true},
        {"a file added", {"a", "b"}, {"a", "b", "c"}, false, false},
        {"a file gone", {"a", "b"}, {"a"}, true, false},
        {"renamed: the old file is gone", {"a", "b"}, {"a", "c"}, true, false},
        {"the same name in another file", {"a=a1.log"}, {"a=a2.log"}, true, false},
        {"an empty catalogue", {}, {}, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LosesAFile(c.before, c.after), c.loses) << c.what;
        EXPECT_EQ(SameCatalogue(c.before, c.after), c.same) << c.what;
    }
}
