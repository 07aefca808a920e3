// grep CATEGORY [--precision P] [--count] TEXT: the memo search over every live record.
#include "cli/CliStore.h"
#include "cli/CommandTable.h"
#include "cli/SearchArgs.h"
#include "core/search/Keywords.h"
#include "core/search/RecordSearch.h"
#include "core/store/Catalogue.h"
#include "core/store/LockedFile.h"
#include "core/text/Cp932.h"

#include <algorithm>
#include <ostream>

namespace snipcase::cli {
namespace {

// grep --count: the hits are only counted, so each record is searched as the scan finds it,
// in one pass without building the index (no header fields, no date sort).
int CountHits(CliContext& ctx, const std::string& category, const PreparedSearch& search) {
    int failure = ExitIoError;
    const auto found = RequireCategoryInDataDirectory(ctx, category, failure);
    if (!found)
        return failure;
    const FileHitCount result = CountHitsInFile(found->File, search);
    if (!result.Ok)
        return Fail(ctx, result.Message, ExitIoError);
    ctx.out << result.HitCount << '\n';
    return result.HitCount == 0 ? ExitRefused : ExitOk;
}

} // namespace

int GrepCommand(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    if (!ParseArgs(args, {"precision"}, {"count"}, parsed, ctx.err))
        return UsageError(ctx, "grep");
    const std::optional<int> precision = PrecisionOption(parsed);
    if (!precision)
        return RefusePrecision(ctx, parsed, "grep");
    if (parsed.positional.size() != 2)
        return UsageError(ctx, "grep");
    const std::vector<std::string> keywords = SearchKeywords(Utf8ToCp932(parsed.positional[1]));
    const PreparedSearch search(keywords, SwitchesForPrecision(*precision));
    if (parsed.Flag("count"))
        return CountHits(ctx, parsed.positional[0], search);

    int failure = ExitIoError;
    const auto loaded = ScanCategory(ctx, parsed.positional[0], failure);
    if (!loaded)
        return failure;
    TLevelList hits;
    if (!search.Empty() && !loaded->scan.Level0.empty()) {
        LevelSearchResult result =
            SearchLevel(loaded->category.File, loaded->scan.Records, loaded->scan.Level0, search);
        if (!result.Ok)
            return Fail(ctx, result.Message, ExitIoError);
        hits = std::move(result.Hits);
    }
    ListPrinter printer(ctx.out, hits.size());
    printer.Lines(loaded->scan.Records, hits);
    printer.Flush();
    return hits.empty() ? ExitRefused : ExitOk;
}

} // namespace snipcase::cli
