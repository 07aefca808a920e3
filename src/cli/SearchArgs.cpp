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

} // namespace snipcase::cli
