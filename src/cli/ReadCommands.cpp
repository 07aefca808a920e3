// count, list, show: reading one category file through the record index.
#include "cli/CliStore.h"
#include "cli/RecordCount.h"
#include "core/store/CategoryScanner.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace snipcase::cli {
namespace {

struct Loaded {
    Category category;
    ScanResult scan;
};

// Scans the category's file; prints the I/O error and returns nothing when that fails.
std::optional<Loaded> Scan(CliContext& ctx, const std::string& nameUtf8) {
    if (!CheckDataDirectory(ctx))
        return std::nullopt;
    auto category = RequireCategory(ctx, nameUtf8);
    if (!category)
        return std::nullopt;
    ScanResult scan = ScanCategoryFile(category->File);
    if (!scan.Opened || scan.ReadError) {
        Fail(ctx, scan.Message, ExitIoError);
        return std::nullopt;
    }
    return Loaded{std::move(*category), std::move(scan)};
}

// A field of a listing line: UTF-8, and an LF (an ordinary byte inside a header line) shown
// as a blank so that every record stays on one output line.
std::string ListField(std::string_view cp932) {
    std::string text = ToUtf8(cp932);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

int Count(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(ctx, "count");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    const auto category = RequireCategory(ctx, args[0]);
    if (!category)
        return ExitIoError;
    const CountResult counted = CountLiveRecords(category->File);
    if (!counted.Ok)
        return Fail(ctx, counted.Message, ExitIoError);
    ctx.out << counted.Count << "\n";
    return ExitOk;
}

int List(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(ctx, "list");
    const auto loaded = Scan(ctx, args[0]);
    if (!loaded)
        return ExitIoError;
    for (const std::size_t index : loaded->scan.Level0) {
        const TReportRecord& r = loaded->scan.Records[index];
        ctx.out << r.No << '\t' << ListField(r.Date) << '\t' << ListField(r.Time) << '\t'
                << ListField(r.Subject) << '\t' << ListField(r.Window) << '\t' << ListField(r.URL)
                << '\t' << r.HeaderPos << '\t' << r.BodyPos << '\t' << r.EndPos << '\n';
    }
    return ExitOk;
}

std::optional<std::int32_t> ParseRecordNumber(const std::string& text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

int Show(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 2)
        return UsageError(ctx, "show");
    const auto no = ParseRecordNumber(args[1]);
    if (!no)
        return UsageError(ctx, "show");
    const auto loaded = Scan(ctx, args[0]);
    if (!loaded)
        return ExitIoError;
    const TReportList& records = loaded->scan.Records;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const TReportRecord& r) { return r.No == *no; });
    if (found == records.end())
        return Fail(ctx, "snipcase-cli: no record " + args[1] + " in " + args[0], ExitRefused);
    const RangeResult body = ReadRecordRange(loaded->category.File, found->BodyPos, found->EndPos);
    if (!body.Ok)
        return Fail(ctx, body.Message, ExitIoError);
    ctx.out << ToUtf8(body.Bytes);
    return ExitOk;
}

const CliCommand countCommand("count", "count CATEGORY", Count);
const CliCommand listCommand("list", "list CATEGORY", List);
const CliCommand showCommand("show", "show CATEGORY NO", Show);

} // namespace
} // namespace snipcase::cli
