#include "core/report/ReportCommands.h"

#include "core/report/MemoList.h"

namespace snipcase {

std::string_view ReportActionName(ReportAction action) noexcept {
    static constexpr std::array<std::string_view, ReportActionCount> names = {
        "ActGrep",       "ActGrep2",       "ActGrepPrev",       "ActGrepNext",     "ActAddMark",
        "ActRemoveMark", "ActNextMark",    "ActPrevMark",       "ActExecBrowser",  "ActDelete",
        "ActCopy",       "ActMove",        "ActSaveToTextFile", "ActUpdateRecord", "ActWordWrapOff",
        "ActWordWrapOn", "ActShowTooBar2", "ActHelp",           "ActVersion",
    };
    const auto i = static_cast<std::size_t>(action);
    return i < names.size() ? names[i] : std::string_view();
}

bool ReportActionEnabled(ReportAction action, const ReportFacts& f) noexcept {
    const bool records = !f.listEmpty;
    // While a scan runs, nothing may change the levels or the file under it; marks, the view,
    // export and copying only read what is there.
    const bool idle = !f.busy;
    switch (action) {
    case ReportAction::AddMark:
    case ReportAction::RemoveMark:
        return records;
    case ReportAction::Grep:
        return idle && records;
    case ReportAction::Grep2:
        return idle && records && f.level != 0;
    case ReportAction::GrepPrev:
        return idle && f.level != 0;
    case ReportAction::GrepNext:
        return idle && f.level < f.top;
    case ReportAction::NextMark:
        return records && f.markBelow;
    case ReportAction::PrevMark:
        return records && f.markAbove;
    case ReportAction::ExecBrowser:
        return records && f.hasUrl;
    case ReportAction::Copy:
        return f.anyMarked;
    case ReportAction::Delete:
    case ReportAction::Move:
        return idle && f.anyMarked;
    case ReportAction::SaveToTextFile:
        return records && f.editorHasLines;
    case ReportAction::UpdateRecord:
        return idle && records && f.anyModified;
    case ReportAction::WordWrapOff:
    case ReportAction::WordWrapOn:
    case ReportAction::ShowTooBar2:
    case ReportAction::Help:
    case ReportAction::Version:
        return true;
    }
    return false;
}

std::array<bool, ReportActionCount> ReportActionsEnabled(const ReportFacts& facts) noexcept {
    std::array<bool, ReportActionCount> enabled{};
    for (std::size_t i = 0; i < ReportActionCount; ++i)
        enabled[i] = ReportActionEnabled(static_cast<ReportAction>(i), facts);
    return enabled;
}

ReportFacts CollectReportFacts(const MemoList& list, int currentRow, bool editorHasLines,
                               bool anyModified, bool busy) {
    ReportFacts facts;
    facts.listEmpty = list.ListEmpty();
    facts.level = list.CurrentLevel();
    facts.top = list.TopLevel();
    facts.markAbove = list.PrevMark(currentRow).has_value();
    facts.markBelow = list.NextMark(currentRow).has_value();
    facts.anyMarked = list.AnyMarked();
    const std::optional<ReportRecordView> record = list.RecordAt(currentRow);
    facts.hasUrl = record && !record->URL.empty();
    facts.editorHasLines = editorHasLines;
    facts.anyModified = anyModified;
    facts.busy = busy;
    return facts;
}

} // namespace snipcase
