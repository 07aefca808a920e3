// grep CATEGORY [--precision P] [--count] TEXT: the memo search over every live record.
#include "cli/CliStore.h"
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

int Grep(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    if (!ParseArgs(args, {"precision"}, {"count"}, parsed, ctx.err))
        return UsageError(ctx, "grep");
    const std::optional<int> precision = PrecisionOption(parsed);
    if (!precision || parsed.positional.size() != 2)
        return UsageError(ctx, "grep");
    const auto loaded = ScanCategory(ctx, parsed.positional[0]);
    if (!loaded)
        return ExitIoError;
    const std::filesystem::path& file = loaded->category.File;
    const ScanResult& scan = loaded->scan;
    TLevelList hits;
    const std::vector<std::string> keywords = SearchKeywords(Utf8ToCp932(parsed.positional[1]));
    if (!keywords.empty() && !scan.Level0.empty()) {
        const PreparedSearch search(keywords, SwitchesForPrecision(*precision));
        LevelSearchResult result = SearchLevel(file, scan.Records, scan.Level0, search);
        if (!result.Ok) {
            ctx.err << result.Message << '\n';
            return ExitIoError;
        }
        hits = std::move(result.Hits);
    }
    if (parsed.Flag("count")) {
        ctx.out << hits.size() << '\n';
    } else {
        for (const std::size_t index : hits)
            PrintListLine(ctx.out, scan.Records[index]);
    }
    return hits.empty() ? ExitRefused : ExitOk;
}

const CliCommand command("grep", "grep CATEGORY [--precision P] [--count] TEXT", Grep);

} // namespace
} // namespace snipcase::cli
