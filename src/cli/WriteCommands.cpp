// add, compact: the two commands that write a category file.
#include "cli/CliStore.h"
#include "core/store/Compaction.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"

#include <ctime>
#include <istream>
#include <iterator>
#include <ostream>

namespace snipcase::cli {
namespace {

int Add(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    if (!ParseArgs(args, {"subject", "window", "url"}, {}, parsed, ctx.err) ||
        parsed.positional.size() != 1)
        return UsageError(ctx, "add");
    if (!FieldsAreOneLine(ctx, parsed))
        return ExitRefused;
    std::string fields[3];
    const char* const names[3] = {"subject", "window", "url"};
    for (int i = 0; i < 3; ++i)
        if (const std::string* value = parsed.Option(names[i]))
            fields[i] = Utf8ToCp932(*value);
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    int failure = ExitIoError;
    const auto category = RequireCategory(ctx, parsed.positional[0], failure);
    if (!category)
        return failure;
    const std::string text{std::istreambuf_iterator<char>(ctx.in),
                           std::istreambuf_iterator<char>()};
    const MemoStamp stamp = StampFor(std::time(nullptr));
    const std::string record = BuildRecord(stamp.Date, stamp.Time, fields[0], fields[1], fields[2],
                                           SplitEditorLines(Utf8ToCp932(text)));
    const ChangeResult appended = AppendRecord(category->File, record);
    return appended.Ok ? ExitOk : Fail(ctx, appended.Message, ExitIoError);
}

int Compact(CliContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(ctx, "compact");
    if (!CheckDataDirectory(ctx))
        return ExitIoError;
    int failure = ExitIoError;
    const auto category = RequireCategory(ctx, args[0], failure);
    if (!category)
        return failure;
    std::filesystem::path work = category->File;
    work.replace_extension(".tmp");
    const CompactionResult result = CompactCategoryFile(category->File, work);
    if (result.Status != CompactionStatus::Done)
        return Fail(ctx, result.Message, ExitIoError);
    ctx.out << result.Message << "\n";
    return ExitOk;
}

const CliCommand addCommand("add", "add CATEGORY [--subject S] [--window W] [--url U] < TEXT", Add);
const CliCommand compactCommand("compact", "compact CATEGORY", Compact);

} // namespace
} // namespace snipcase::cli
