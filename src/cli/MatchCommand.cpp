// match [--precision P] TEXT KEYWORD: the matcher on one text, offsets in CP932 bytes.
#include "cli/CommandTable.h"
#include "cli/SearchArgs.h"
#include "core/search/Matcher.h"
#include "core/text/Cp932.h"

#include <ostream>

namespace snipcase::cli {

int MatchCommand(CliContext& ctx, const std::vector<std::string>& args) {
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

} // namespace snipcase::cli
