// remove, copy, move, edit: the memo list window's record changes, on records named by the
// numbers that list and show print. The list is loaded and marked as the window would, and the
// window's own operations do the work.
#include "cli/CliStore.h"
#include "core/report/MemoList.h"
#include "core/report/ReportCommands.h"
#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"

#include <iterator>
#include <ostream>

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

// The grid row that shows record no in the freshly loaded list, if any.
std::optional<int> RowOf(const MemoList& list, std::int32_t no) {
    for (int row = 1; row <= list.LastRow(); ++row)
        if (list.RecordAt(row)->No == no)
            return row;
    return std::nullopt;
}

// Loads the category into list and marks the records numbered numbers. On failure prints the
// message and returns its exit status; ExitOk when every number was found and marked.
int LoadAndMark(CliContext& ctx, const std::string& nameUtf8,
                const std::vector<std::int32_t>& numbers, MemoList& list) {
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    int failure = ExitIoError;
    const auto category = RequireCategory(ctx, nameUtf8, failure);
    if (!category)
        return failure;
    const LoadResult loaded = list.Load(category->Name, category->File);
    if (loaded.Outcome == LoadOutcome::OpenFailed || loaded.Outcome == LoadOutcome::ReadFailed)
        return Fail(ctx, loaded.Message, ExitIoError);
    for (const std::int32_t no : numbers) {
        const std::optional<int> row = RowOf(list, no);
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

int Remove(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    std::vector<std::int32_t> numbers;
    if (!ParseArgs(args, {}, {}, parsed, ctx.err) || !ParseNumbers(parsed.positional, 0, numbers))
        return UsageError(ctx, "remove");
    MemoList list;
    if (const int rc = LoadAndMark(ctx, parsed.positional[0], numbers, list); rc != ExitOk)
        return rc;
    if (!Enabled(ReportAction::Delete, list, 1, false))
        return UsageError(ctx, "remove");
    const ReloadingChange removed = list.DeleteMarked();
    return removed.Change.Ok ? ExitOk : Fail(ctx, removed.Change.Message, ExitIoError);
}

// copy and move: the destination is looked up like the source.
int Transfer(CliContext& ctx, const std::vector<std::string>& args, const char* command,
             ReportAction action) {
    ParsedArgs parsed;
    std::vector<std::int32_t> numbers;
    if (!ParseArgs(args, {}, {}, parsed, ctx.err) || !ParseNumbers(parsed.positional, 1, numbers))
        return UsageError(ctx, command);
    MemoList list;
    if (const int rc = LoadAndMark(ctx, parsed.positional[0], numbers, list); rc != ExitOk)
        return rc;
    if (!Enabled(action, list, 1, false))
        return UsageError(ctx, command);
    int failure = ExitIoError;
    const auto destination = RequireCategory(ctx, parsed.positional.back(), failure);
    if (!destination)
        return failure;
    const ChangeResult change = action == ReportAction::Copy
                                    ? list.CopyMarkedTo(destination->File)
                                    : list.MoveMarkedTo(destination->File).Change;
    return change.Ok ? ExitOk : Fail(ctx, change.Message, ExitIoError);
}

int Copy(CliContext& ctx, const std::vector<std::string>& args) {
    return Transfer(ctx, args, "copy", ReportAction::Copy);
}

int Move(CliContext& ctx, const std::vector<std::string>& args) {
    return Transfer(ctx, args, "move", ReportAction::Move);
}

int Edit(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    std::vector<std::int32_t> numbers;
    if (!ParseArgs(args, {"subject", "window", "url", "body"}, {}, parsed, ctx.err) ||
        !ParseNumbers(parsed.positional, 0, numbers) || numbers.size() != 1)
        return UsageError(ctx, "edit");
    const std::string* body = parsed.Option("body");
    if (body != nullptr && *body != "-")
        return UsageError(ctx, "edit");
    if (!FieldsAreOneLine(ctx, parsed))
        return ExitRefused;
    MemoList list;
    if (const int rc = LoadAndMark(ctx, parsed.positional[0], {}, list); rc != ExitOk)
        return rc;
    const std::optional<int> row = RowOf(list, numbers[0]);
    if (!row)
        return NoSuchRecord(ctx, parsed.positional[0], numbers[0]);
    if (!Enabled(ReportAction::UpdateRecord, list, *row, !parsed.options.empty()))
        return UsageError(ctx, "edit");
    const ReportRecordView record = *list.RecordAt(*row);
    // A field not given keeps its bytes; a given one is converted as typed text is.
    const auto field = [&](const char* name, std::string_view kept) {
        const std::string* value = parsed.Option(name);
        return value ? Utf8ToCp932(*value) : std::string(kept);
    };
    const std::string subject = field("subject", record.Subject);
    const std::string window = field("window", record.Window);
    const std::string url = field("url", record.URL);
    std::vector<std::string> lines;
    if (body != nullptr) {
        const std::string text{std::istreambuf_iterator<char>(ctx.in),
                               std::istreambuf_iterator<char>()};
        lines = SplitEditorLines(Utf8ToCp932(text));
    } else {
        const RangeResult kept = ReadRecordRange(list.File(), record.BodyPos, record.EndPos);
        if (!kept.Ok)
            return Fail(ctx, kept.Message, ExitIoError);
        lines = SplitEditorLines(kept.Bytes);
    }
    const SaveResult saved = list.SaveEdited(*row, subject, window, url, lines);
    return saved.Ok ? ExitOk : Fail(ctx, saved.Message, ExitIoError);
}

const CliCommand removeCommand("remove", "remove CATEGORY NO...", Remove);
const CliCommand copyCommand("copy", "copy CATEGORY NO... DEST", Copy);
const CliCommand moveCommand("move", "move CATEGORY NO... DEST", Move);
const CliCommand
    editCommand("edit", "edit CATEGORY NO [--subject S] [--window W] [--url U] [--body - < TEXT]",
                Edit);

} // namespace
} // namespace snipcase::cli
