// count, list, show: reading one category file through the record index.
#include "cli/CliStore.h"
#include "cli/CommandTable.h"
#include "core/store/CategoryScanner.h"

#include <algorithm>
#include <ostream>

namespace snipcase::cli {
int CountCommand(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(ctx, "count");
    int failure = ExitIoError;
    const auto category = RequireCategoryInDataDirectory(ctx, args[0], failure);
    if (!category)
        return failure;
    // Counting keeps nothing of the records, not even their offsets.
    const RecordCountResult pass = CountLiveRecords(category->File, {});
    if (!pass.Ok)
        return Fail(ctx, pass.Message, ExitIoError);
    ctx.out << pass.Records << "\n";
    return ExitOk;
}

int ListCommand(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(ctx, "list");
    int failure = ExitIoError;
    const auto loaded = ScanCategory(ctx, args[0], failure);
    if (!loaded)
        return failure;
    const TReportList& records = loaded->scan.Records;
    const TLevelList& level = loaded->scan.Level0;
    ListPrinter printer(ctx.out, level.size());
    printer.Lines(records, level);
    return ExitOk;
}

int ShowCommand(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 2)
        return UsageError(ctx, "show");
    const auto no = ParseRecordNumber(args[1]);
    if (!no)
        return UsageError(ctx, "show");
    int failure = ExitIoError;
    const auto loaded = ScanCategory(ctx, args[0], failure);
    if (!loaded)
        return failure;
    const TReportList& records = loaded->scan.Records;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const ReportRecordView& r) { return r.No == *no; });
    if (found == records.end())
        return NoSuchRecord(ctx, args[0], *no);
    const ReportRecordView record = *found;
    const RangeResult body = ReadRecordRange(loaded->category.File, record.BodyPos, record.EndPos);
    if (!body.Ok)
        return Fail(ctx, body.Message, ExitIoError);
    ctx.out << ToUtf8(body.Bytes);
    return ExitOk;
}

} // namespace snipcase::cli
