// merge: brings a sync tool's conflict copies of a category back into its file.
#include "cli/CliStore.h"
#include "cli/LockWait.h"
#include "core/store/MergeCopies.h"

#include <ostream>

namespace snipcase::cli {
namespace {

// One line per copy merged:
//   COPY: appended N (D deleted), marked M, moved to merged/NAME
void PrintMerged(CliContext& ctx, const CopyMerge& done) {
    ctx.out << PathForMessage(done.Copy.filename()) << ": appended "
            << done.Appended + done.AppendedDeleted << " (" << done.AppendedDeleted
            << " deleted), marked " << done.Marked;
    if (!done.MovedTo.empty())
        ctx.out << ", moved to "
                << PathForMessage(done.MovedTo.parent_path().filename() / done.MovedTo.filename());
    ctx.out << "\n";
}

int MergeOnce(CliContext& ctx, const std::string& name) {
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    int failure = ExitIoError;
    const auto category = RequireCategory(ctx, name, failure);
    if (!category)
        return failure;
    const MergeResult result = MergeConflictCopies(ctx.dataDir, *category);
    for (const CopyMerge& done : result.Copies) {
        if (!done.MovedTo.empty())
            PrintMerged(ctx, done);
    }
    return result.Ok ? ExitOk : Fail(ctx, result.Message, ExitIoError);
}

int Merge(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    double wait = 0;
    if (!ParseArgs(args, {WaitOption}, {}, parsed, ctx.err) || parsed.positional.size() != 1 ||
        !ParseWait(parsed, wait))
        return UsageError(ctx, "merge");
    return RunWaiting(
        ctx, wait, [&](CliContext& attempt) { return MergeOnce(attempt, parsed.positional[0]); });
}

const CliCommand mergeCommand("merge", "merge CATEGORY [--wait SECONDS]", Merge);

} // namespace
} // namespace snipcase::cli
