// remove, copy, move, edit: the memo list window's record changes, on records named by the
// numbers that list and show print. The list is loaded and marked as the window would, and the
// window's own operations do the work.
#include "cli/CliStore.h"
#include "cli/CommandTable.h"
#include "cli/LockWait.h"
#include "core/report/MemoList.h"
#include "core/report/ReportCommands.h"
#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"

#include <iterator>
#include <ostream>
#include <vector>

namespace snipcase::cli {
namespace {

// Parses "CATEGORY NO... [DEST]": every argument between the first and the last
// destinationCount ones must be a record number.
bool ParseNumbers(const std::vector<std::string>& positional, std::size_t destinationCount,
                  std::vector<std::int32_t>& numbers) {
    if (positional.size() < 2 + destinationCount)
        return false;
    for (std::size_t i = 1; i + destinationCount < positional.size(); ++i) {
        const auto no = ParseRecordNumber(positional[i]);
        if (!no)
            return false;
        numbers.push_back(*no);
    }
    return true;
}

// The grid rows of a freshly loaded list by record number, made in one pass so that naming
// many numbers costs no more than naming one: rows[no] shows record no (0: no such record).
std::vector<int> RowsByNumber(const MemoList& list) {
    std::vector<int> rows(static_cast<std::size_t>(list.LastRow()) + 1, 0);
    for (int row = 1; row <= list.LastRow(); ++row) {
        const std::int32_t no = list.RecordAt(row)->No;
        if (no >= 1 && static_cast<std::size_t>(no) < rows.size())
            rows[static_cast<std::size_t>(no)] = row;
    }
    return rows;
}

std::optional<int> RowOf(const std::vector<int>& rows, std::int32_t no) {
    if (no < 1 || static_cast<std::size_t>(no) >= rows.size() ||
        rows[static_cast<std::size_t>(no)] == 0)
        return std::nullopt;
    return rows[static_cast<std::size_t>(no)];
}

// Loads the category into list and marks the records numbered numbers. On failure prints the
// message and returns its exit status; ExitOk when every number was found and marked.
int LoadAndMark(CliContext& ctx, const std::string& nameUtf8,
                const std::vector<std::int32_t>& numbers, MemoList& list) {
    int failure = ExitIoError;
    const auto category = RequireCategoryInDataDirectory(ctx, nameUtf8, failure);
    if (!category)
        return failure;
    const LoadResult loaded = list.Load(category->Name, category->File);
    if (loaded.Outcome == LoadOutcome::OpenFailed || loaded.Outcome == LoadOutcome::ReadFailed)
        return Fail(ctx, loaded.Message, ExitIoError);
    const std::vector<int> rows = RowsByNumber(list);
    for (const std::int32_t no : numbers) {
        const std::optional<int> row = RowOf(rows, no);
        if (!row)
            return NoSuchRecord(ctx, nameUtf8, no);
        list.Mark(*row, *row);
    }
    return ExitOk;
}

// The action's enabled state as the window would show it for the list: the CLI offers no more
// than the window does.
bool Enabled(ReportAction action, const MemoList& list, int row, bool modified) {
    return ReportActionEnabled(action, CollectReportFacts(list, row, false, modified));
}

} // namespace

int RemoveCommand(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    std::vector<std::int32_t> numbers;
    double wait = 0;
    if (!ParseArgs(args, {WaitOption}, {}, parsed, ctx.err) ||
        !ParseNumbers(parsed.positional, 0, numbers) || !ParseWait(parsed, wait))
        return UsageError(ctx, "remove");
    return RunWaiting(ctx, wait, [&](CliContext& attempt) {
        MemoList list;
        if (const int rc = LoadAndMark(attempt, parsed.positional[0], numbers, list); rc != ExitOk)
            return rc;
        if (!Enabled(ReportAction::Delete, list, 1, false))
            return UsageError(attempt, "remove");
        const ReloadingChange removed = list.DeleteMarked();
        return removed.Change.Ok ? ExitOk : Fail(attempt, removed.Change.Message, ExitIoError);
    });
}

namespace {

// copy and move: the destination is looked up like the source. A move whose copies went
// through but whose deletion met a lock is run again whole: the copies are then made twice,
// as when the deletion fails for any reason, but no memo is lost.
int Transfer(CliContext& ctx, const std::vector<std::string>& args, const char* command,
             ReportAction action) {
    ParsedArgs parsed;
    std::vector<std::int32_t> numbers;
    double wait = 0;
    if (!ParseArgs(args, {WaitOption}, {}, parsed, ctx.err) ||
        !ParseNumbers(parsed.positional, 1, numbers) || !ParseWait(parsed, wait))
        return UsageError(ctx, command);
    return RunWaiting(ctx, wait, [&](CliContext& attempt) {
        MemoList list;
        if (const int rc = LoadAndMark(attempt, parsed.positional[0], numbers, list); rc != ExitOk)
            return rc;
        if (!Enabled(action, list, 1, false))
            return UsageError(attempt, command);
        int failure = ExitIoError;
        const auto destination = RequireCategory(attempt, parsed.positional.back(), failure);
        if (!destination)
            return failure;
        const ChangeResult change = action == ReportAction::Copy
                                        ? list.CopyMarkedTo(destination->File)
                                        : list.MoveMarkedTo(destination->File).Change;
        return change.Ok ? ExitOk : Fail(attempt, change.Message, ExitIoError);
    });
}

} // namespace

int CopyCommand(CliContext& ctx, const std::vector<std::string>& args) {
    return Transfer(ctx, args, "copy", ReportAction::Copy);
}

int MoveCommand(CliContext& ctx, const std::vector<std::string>& args) {
    return Transfer(ctx, args, "move", ReportAction::Move);
}

namespace {

// One try of edit: the record is found again in a fresh load.
int EditOnce(CliContext& ctx, const ParsedArgs& parsed, std::int32_t no,
             const std::optional<std::string>& newText) {
    MemoList list;
    if (const int rc = LoadAndMark(ctx, parsed.positional[0], {}, list); rc != ExitOk)
        return rc;
    const std::optional<int> row = RowOf(RowsByNumber(list), no);
    if (!row)
        return NoSuchRecord(ctx, parsed.positional[0], no);
    const bool modified =
        newText || parsed.Option("subject") || parsed.Option("window") || parsed.Option("url");
    if (!Enabled(ReportAction::UpdateRecord, list, *row, modified))
        return UsageError(ctx, "edit");
    const ReportRecordView record = *list.RecordAt(*row);
    // A field not given keeps its bytes; a given one is converted as typed text is.
    const auto field = [&](const char* name, std::string_view kept) {
        const std::string* value = parsed.Option(name);
        return value ? Utf8ToCp932(*value) : std::string(kept);
    };
    // The body as show prints it and the memo list's editor holds it.
    std::string text;
    if (newText) {
        text = *newText;
    } else {
        RangeResult kept = ReadRecordRange(list.File(), record.BodyPos, record.EndPos);
        if (!kept.Ok)
            return Fail(ctx, kept.Message, ExitIoError);
        text = std::move(kept.Bytes);
    }
    const SaveResult saved =
        list.SaveEdited(*row, field("subject", record.Subject), field("window", record.Window),
                        field("url", record.URL), text);
    return saved.Ok ? ExitOk : Fail(ctx, saved.Message, ExitIoError);
}

} // namespace

int EditCommand(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    std::vector<std::int32_t> numbers;
    double wait = 0;
    if (!ParseArgs(args, {"subject", "window", "url", "body", WaitOption}, {}, parsed, ctx.err) ||
        !ParseNumbers(parsed.positional, 0, numbers) || numbers.size() != 1 ||
        !ParseWait(parsed, wait))
        return UsageError(ctx, "edit");
    const std::string* body = parsed.Option("body");
    if (body != nullptr && *body != "-")
        return UsageError(ctx, "edit");
    if (!FieldsAreOneLine(ctx, parsed))
        return ExitRefused;
    // The new body, read once: the text the editor would hold for it (as show prints a body).
    std::optional<std::string> newText;
    if (body != nullptr) {
        const std::string text{std::istreambuf_iterator<char>(ctx.in),
                               std::istreambuf_iterator<char>()};
        newText = Utf8ToCp932(text);
    }
    return RunWaiting(ctx, wait, [&](CliContext& attempt) {
        return EditOnce(attempt, parsed, numbers[0], newText);
    });
}

} // namespace snipcase::cli
