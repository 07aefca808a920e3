#pragma once

// The narrowing levels of the memo list: level 0 holds every live memo of the category, level
// L (1..9) the memos of level L-1 that matched the search that made it. CurrentLevel is the
// level shown, TopLevel the highest one redo may reach. The memo list window drives this class
// and shows LevelLists[CurrentLevel] as its rows (row r is entry r-1).
//
// A search that is cancelled, blank or finds nothing changes nothing at all: the level shown,
// its order and what redo offers stay as they were. So the grid always shows a level that
// exists, and redo only reaches levels made from the level below them.

#include "core/store/CategoryScanner.h"

#include <array>
#include <cstddef>
#include <string>

namespace snipcase {

enum class SearchKind {
    New,    // ActGrep: scans level 0 and makes level 1
    Narrow, // ActGrep2: scans the level shown and makes the one above it
};

// "絞り込みは最大９レベルまでです"
std::string NarrowLimitMessage();

class NarrowingLevels final {
public:
    static constexpr int MaxLevel = 9;

    // After every scan of the category file: level 0 is the new index, CurrentLevel and
    // TopLevel are 0; the lists above level 0 are unreachable until a search rewrites them.
    void Reset(TLevelList level0);

    int CurrentLevel() const noexcept { return current_; }
    int TopLevel() const noexcept { return top_; }
    const TLevelList& Level(int level) const { return lists_.at(static_cast<std::size_t>(level)); }
    const TLevelList& Current() const noexcept {
        return lists_[static_cast<std::size_t>(current_)];
    }
    // The level shown, for sorting it in place; the other levels keep their order.
    TLevelList& CurrentForSort() noexcept { return lists_[static_cast<std::size_t>(current_)]; }

    // The grid's row count while the list is not empty: a header row plus one per entry.
    std::size_t RowCount() const noexcept { return Current().size() + 1; }

    // Which commands are enabled (listEmpty: the category has no live records).
    bool CanSearch(bool listEmpty) const noexcept { return !listEmpty; }
    bool CanNarrow(bool listEmpty) const noexcept { return !listEmpty && current_ != 0; }
    bool CanUndo() const noexcept { return current_ != 0; }
    bool CanRedo() const noexcept { return current_ < top_; }

    // True when a narrowing must be refused with NarrowLimitMessage (no dialog is shown).
    bool NarrowRefused() const noexcept { return current_ == MaxLevel; }

    // The level a search of that kind scans.
    const TLevelList& Source(SearchKind kind) const noexcept;

    // Stores the hits of a finished search. With hits, the level above the scanned one holds
    // them and becomes both current and top; returns false and changes nothing without hits
    // or when a narrowing is refused.
    bool Commit(SearchKind kind, TLevelList hits);

    // Undo and redo move CurrentLevel only; false when there is nowhere to go.
    bool Undo() noexcept;
    bool Redo() noexcept;

private:
    std::array<TLevelList, MaxLevel + 1> lists_;
    int current_ = 0;
    int top_ = 0;
};

} // namespace snipcase
