#pragma once

// Which commands of the memo list window are enabled, decided from a few facts about the
// window. The window gathers the facts on idle and sets each action from this one rule.

#include <array>
#include <cstddef>
#include <string_view>

namespace snipcase {

class MemoList;

struct ReportFacts {
    bool listEmpty = true;       // no record shown (empty category or failed open)
    int level = 0;               // the narrowing level shown
    int top = 0;                 // the highest level redo may reach
    bool markAbove = false;      // a marked row lies above the current row
    bool markBelow = false;      // a marked row lies below the current row
    bool anyMarked = false;      // some record of the category is marked, shown or not
    bool hasUrl = false;         // the current row's stored address is not empty
    bool editorHasLines = false; // the memo editor holds at least one line
    bool anyModified = false;    // the editor or one of the three fields is modified
    bool busy = false;           // a scan of the category file runs (load or search)
};

enum class ReportAction : std::size_t {
    Grep,
    Grep2,
    GrepPrev,
    GrepNext,
    AddMark,
    RemoveMark,
    NextMark,
    PrevMark,
    ExecBrowser,
    Delete,
    Copy,
    Move,
    SaveToTextFile,
    UpdateRecord,
    WordWrapOff,
    WordWrapOn,
    ShowTooBar2,
    Help,
    Version,
};
inline constexpr std::size_t ReportActionCount = 19;

// The action's name in the window ("ActGrep", ...).
std::string_view ReportActionName(ReportAction action) noexcept;

bool ReportActionEnabled(ReportAction action, const ReportFacts& facts) noexcept;

// The enabled state of every action, indexed by ReportAction.
std::array<bool, ReportActionCount> ReportActionsEnabled(const ReportFacts& facts) noexcept;

// The facts the memo list knows, for the grid's current row (1-based; any value while the
// list is empty); the editor's two facts and busy come from the window.
ReportFacts CollectReportFacts(const MemoList& list, int currentRow, bool editorHasLines,
                               bool anyModified, bool busy = false);

} // namespace snipcase
