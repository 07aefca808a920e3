#pragma once

// The value forms of the settings file: Boolean, signed 32-bit Integer and one-byte
// Character, read from and written to the strings that the file holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace snipcase {

// Decimal with an optional sign, or hexadecimal after "0x", "0X" or "$" (a sign may stand
// before those). Decimal must fit in 32 signed bits; hexadecimal may use all 32 bits, so
// "$FFFFFFFF" is -1. Anything else, the empty text included, is nothing.
std::optional<std::int32_t> ParseIniInteger(std::string_view text) noexcept;

// Any integer the rule above accepts; non-zero is true.
std::optional<bool> ParseIniBoolean(std::string_view text) noexcept;

// The one byte of a one-byte text; any other length gives a blank.
char ParseIniCharacter(std::string_view text) noexcept;

std::string FormatIniInteger(std::int32_t value);
inline std::string FormatIniBoolean(bool value) {
    return value ? "1" : "0";
}
inline std::string FormatIniCharacter(char value) {
    return std::string(1, value);
}

} // namespace snipcase
