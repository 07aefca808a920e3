#include "cli/SearchArgs.h"

#include "core/search/Matcher.h"

namespace snipcase::cli {

std::optional<int> PrecisionOption(const ParsedArgs& parsed) {
    const std::string* value = parsed.Option("precision");
    if (!value)
        return DefaultPrecision;
    if (value->size() != 1 || (*value)[0] < '0' + MinPrecision || (*value)[0] > '0' + MaxPrecision)
        return std::nullopt;
    return (*value)[0] - '0';
}

int RefusePrecision(CliContext& ctx, const ParsedArgs& parsed, const std::string& command) {
    const std::string* value = parsed.Option("precision");
    PrintMessage(ctx.err, "--precision takes " + std::to_string(MinPrecision) + " to " +
                              std::to_string(MaxPrecision) +
                              " (0 exact ... 4 also across blanks; snipcase-cli --help explains "
                              "each), not " +
                              (value ? *value : std::string()));
    return UsageError(ctx, command);
}

} // namespace snipcase::cli
