#include "core/search/NarrowingLevels.h"

#include <gtest/gtest.h>

using namespace snipcase;

namespace {

// Each search keeps the entries of its source whose index is divisible by divisor.
TLevelList Filter(const TLevelList& source, std::size_t divisor) {
    TLevelList hits;
    for (std::size_t i : source)
        if (i % divisor == 0)
            hits.push_back(i);
    return hits;
}

class NarrowingLevelsTest : public testing::Test {
protected:
    void SetUp() override { levels.Reset({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); }
    bool Search(SearchKind kind, std::size_t divisor) {
        return levels.Commit(kind, Filter(levels.Source(kind), divisor));
    }
    NarrowingLevels levels;
};

} // namespace

TEST_F(NarrowingLevelsTest, ScanStateEnablesOnlySearch) {
    EXPECT_EQ(levels.CurrentLevel(), 0);
    EXPECT_EQ(levels.TopLevel(), 0);
    EXPECT_EQ(levels.RowCount(), 14u);
    EXPECT_TRUE(levels.CanSearch(false));
    EXPECT_FALSE(levels.CanSearch(true));
    EXPECT_FALSE(levels.CanNarrow(false));
    EXPECT_FALSE(levels.CanUndo());
    EXPECT_FALSE(levels.CanRedo());
}

TEST_F(NarrowingLevelsTest, NarrowUndoAndNarrowAgainCutsRedo) {
    ASSERT_TRUE(Search(SearchKind::New, 2));    // level 1: 0 2 4 6 8 10 12
    ASSERT_TRUE(Search(SearchKind::Narrow, 4)); // level 2: 0 4 8 12
    ASSERT_TRUE(Search(SearchKind::Narrow, 8)); // level 3: 0 8
    ASSERT_TRUE(Search(SearchKind::Narrow, 1)); // level 4: 0 8
    EXPECT_EQ(levels.TopLevel(), 4);
    EXPECT_TRUE(levels.Undo());
    EXPECT_TRUE(levels.Undo());
    EXPECT_EQ(levels.CurrentLevel(), 2);
    EXPECT_EQ(levels.Current(), (TLevelList{0, 4, 8, 12}));
    EXPECT_TRUE(levels.CanRedo());
    ASSERT_TRUE(Search(SearchKind::Narrow, 3)); // level 3 anew: 0 12
    EXPECT_EQ(levels.CurrentLevel(), 3);
    EXPECT_EQ(levels.TopLevel(), 3);
    EXPECT_FALSE(levels.CanRedo());
    EXPECT_EQ(levels.Current(), (TLevelList{0, 12}));
    EXPECT_EQ(levels.RowCount(), 3u);
}

TEST_F(NarrowingLevelsTest, UndoToLevelZeroKeepsResultsForRedo) {
    ASSERT_TRUE(Search(SearchKind::New, 3));
    EXPECT_TRUE(levels.Undo());
    EXPECT_EQ(levels.CurrentLevel(), 0);
    EXPECT_FALSE(levels.CanNarrow(false));
    EXPECT_FALSE(levels.CanUndo());
    EXPECT_TRUE(levels.CanRedo());
    EXPECT_FALSE(levels.Undo());
    EXPECT_TRUE(levels.Redo());
    EXPECT_EQ(levels.Current(), (TLevelList{0, 3, 6, 9, 12}));
    EXPECT_FALSE(levels.Redo());
}

TEST_F(NarrowingLevelsTest, NewSearchWhileNarrowedStartsFromAllMemos) {
    ASSERT_TRUE(Search(SearchKind::New, 2));
    ASSERT_TRUE(Search(SearchKind::Narrow, 4));
    ASSERT_TRUE(Search(SearchKind::New, 5)); // scans level 0, not level 2
    EXPECT_EQ(levels.CurrentLevel(), 1);
    EXPECT_EQ(levels.TopLevel(), 1);
    EXPECT_EQ(levels.Current(), (TLevelList{0, 5, 10}));
}

TEST_F(NarrowingLevelsTest, SearchWithoutHitsChangesNothing) {
    ASSERT_TRUE(Search(SearchKind::New, 2));
    ASSERT_TRUE(Search(SearchKind::Narrow, 4));
    ASSERT_TRUE(levels.Undo()); // level 1 shown, level 2 redoable
    EXPECT_FALSE(levels.Commit(SearchKind::Narrow, {}));
    EXPECT_FALSE(levels.Commit(SearchKind::New, {}));
    EXPECT_EQ(levels.CurrentLevel(), 1);
    EXPECT_EQ(levels.TopLevel(), 2);
    EXPECT_EQ(levels.RowCount(), levels.Current().size() + 1);
    EXPECT_TRUE(levels.Redo());
    EXPECT_EQ(levels.Current(), (TLevelList{0, 4, 8, 12}));
}

TEST_F(NarrowingLevelsTest, NarrowingStopsAtLevelNine) {
    ASSERT_TRUE(Search(SearchKind::New, 1));
    for (int i = 2; i <= 9; ++i)
        ASSERT_TRUE(Search(SearchKind::Narrow, 1));
    EXPECT_EQ(levels.CurrentLevel(), 9);
    EXPECT_TRUE(levels.NarrowRefused());
    EXPECT_FALSE(Search(SearchKind::Narrow, 1));
    EXPECT_EQ(levels.CurrentLevel(), 9);
    EXPECT_EQ(NarrowLimitMessage(), "絞り込みは最大９レベルまでです");
    EXPECT_TRUE(Search(SearchKind::New, 1)); // a new search is still allowed at level 9
    EXPECT_EQ(levels.TopLevel(), 1);
}

TEST_F(NarrowingLevelsTest, ResetAfterScanReturnsToLevelZero) {
    ASSERT_TRUE(Search(SearchKind::New, 2));
    levels.Reset({0, 1});
    EXPECT_EQ(levels.CurrentLevel(), 0);
    EXPECT_EQ(levels.TopLevel(), 0);
    EXPECT_FALSE(levels.CanRedo());
    EXPECT_EQ(levels.RowCount(), 3u);
}
