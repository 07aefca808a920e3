// match [--precision P] TEXT KEYWORD: the matcher on one text, offsets in CP932 bytes.
#include "cli/SearchArgs.h"
#include "core/search/Matcher.h"
#include "core/text/Cp932.h"

#include <ostream>

namespace snipcase::cli {

namespace {

int Match(CliContext& ctx, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    if (!ParseArgs(args, {"precision"}, {}, parsed, ctx.err))
        return UsageError(ctx, "match");
    const std::optional<int> precision = PrecisionOption(parsed);
    if (!precision)
        return RefusePrecision(ctx, parsed, "match");
    if (parsed.positional.size() != 2)
        return UsageError(ctx, "match");
    const MatchResult result =
        MatchText(Utf8ToCp932(parsed.positional[0]), Utf8ToCp932(parsed.positional[1]),
                  SwitchesForPrecision(*precision));
    if (!result.found) {
        ctx.out << "none\n";
        return ExitRefused;
    }
    ctx.out << result.start << ' ' << result.length << '\n';
    return ExitOk;
}

const CliCommand command("match", "match [--precision P] TEXT KEYWORD", Match);

} // namespace
} // namespace snipcase::cli
