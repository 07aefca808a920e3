// grep CATEGORY [--precision P] [--count] TEXT: the memo search over every live record.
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

// The category's file as listed, else the file it would have (whose open then fails).
std::filesystem::path CategoryFile(const CliContext& ctx, const std::string& nameUtf8) {
    const std::string name = Utf8ToCp932(nameUtf8);
    const CategoryList list = RescanCategories(ctx.dataDir);
    const int index = FindCategory(list, name);
    if (index >= 0)
        return list[static_cast<std::size_t>(index)].File;
    return ctx.dataDir / (nameUtf8 + ".Log");
}

// One field of a listing line: UTF-8, with an LF (an ordinary byte inside a header line) shown
// as a blank so that every record stays on one output line, as the list command prints it.
std::string ListField(std::string_view cp932) {
    std::string text = Cp932ToUtf8(cp932);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void PrintRecord(std::ostream& out, const TReportRecord& r) {
    out << r.No << '\t' << ListField(r.Date) << '\t' << ListField(r.Time) << '\t'
        << ListField(r.Subject) << '\t' << ListField(r.Window) << '\t' << ListField(r.URL) << '\t'
        << r.HeaderPos << '\t' << r.BodyPos << '\t' << r.EndPos << '\n';
}

int Grep(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    if (!ParseArgs(args, {"precision"}, {"count"}, parsed, ctx.err))
        return UsageError(ctx, "grep");
    const std::optional<int> precision = PrecisionOption(parsed);
    if (!precision || parsed.positional.size() != 2)
        return UsageError(ctx, "grep");
    const std::filesystem::path file = CategoryFile(ctx, parsed.positional[0]);
    const ScanResult scan = ScanCategoryFile(file);
    if (!scan.Opened || scan.ReadError) {
        ctx.err << (scan.Message.empty() ? IoErrorMessage(file) : scan.Message) << '\n';
        return ExitIoError;
    }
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
            PrintRecord(ctx.out, scan.Records[index]);
    }
    return hits.empty() ? ExitRefused : ExitOk;
}

const CliCommand command("grep", "grep CATEGORY [--precision P] [--count] TEXT", Grep);

} // namespace
} // namespace snipcase::cli
