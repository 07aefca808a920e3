#include "core/settings/IniValues.h"

#include "core/text/Hex.h"

namespace snipcase {

namespace {

// Digits only, in the given base, at most limit; nothing for an empty or foreign text.
std::optional<std::uint64_t> ParseDigits(std::string_view digits, int base,
                                         std::uint64_t limit) noexcept {
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) noexcept {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.starts_with("0x") || text.starts_with("0X") || text.starts_with("$")) {
        text.remove_prefix(text.front() == '$' ? 1 : 2);
        const auto bits = ParseDigits(text, 16, 0xFFFFFFFFu);
        if (!bits)
            return std::nullopt;
        const auto value = static_cast<std::uint32_t>(*bits);
        return static_cast<std::int32_t>(negative ? 0u - value : value);
    }
    const auto magnitude = ParseDigits(text, 10, negative ? 0x80000000u : 0x7FFFFFFFu);
    if (!magnitude)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<bool> ParseIniBoolean(std::string_view text) noexcept {
    const auto value = ParseIniInteger(text);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

char ParseIniCharacter(std::string_view text) noexcept {
    return text.size() == 1 ? text[0] : ' ';
}

std::string FormatIniInteger(std::int32_t value) {
    return std::to_string(value);
}

} // namespace snipcase
