#pragma once

// The tolerant matcher for Japanese memo text. Text and keyword are CP932 byte strings and are
// always walked as CP932 characters: a double-byte character is never split, and a single-byte
// keyword character never matches the trail byte of a double-byte one.

#include "core/text/Cp932.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

// Tolerances of the matcher; any combination is accepted, the search uses the five of
// SwitchesForPrecision.
enum MatchSwitch : unsigned {
    MatchCase = 1u << 0,      // when absent, a-z and full-width a-z ignore case
    IgnoreWidth = 1u << 1,    // half-width characters equal their full-width forms
    SkipLineBreaks = 1u << 2, // CR and LF inside a match are passed over
    SkipBlanks = 1u << 3,     // TAB, space and full-width space inside a match are passed over
};
using MatchSwitches = unsigned;

constexpr int MinPrecision = 0;
constexpr int MaxPrecision = 4;
constexpr int DefaultPrecision = 2; // the search dialog's initial position

// Switches of precision 0 (strict) to 4 (rough); values outside that range are clamped.
MatchSwitches SwitchesForPrecision(int precision) noexcept;

struct MatchResult {
    bool found = false;
    std::size_t start = 0;  // byte offset of the match in the text
    std::size_t length = 0; // text bytes covered, passed-over line breaks and blanks included
    friend bool operator==(const MatchResult&, const MatchResult&) = default;
};

// Full-width form of one byte value: one or two bytes.
struct WideForm {
    std::array<unsigned char, 2> bytes;
    unsigned char length;
};
const std::array<WideForm, 256>& WideFormTable() noexcept;

// Upper-casing of single-byte characters: a-z to A-Z, every other byte unchanged.
const std::array<unsigned char, 256>& SingleByteUpperTable() noexcept;

// Width normalisation: every half-width character becomes its full-width form, and a half-width
// letter followed by its sound mark becomes the one voiced or semi-voiced katakana.
std::string WidenText(std::string_view bytes);

// A keyword prepared once for one set of switches, then searched in many texts. Searching finds
// the bytes that can begin the keyword's first character and verifies only at those that are
// character starts, so the cost is close to a byte scan of the text.
class PreparedKeyword final {
public:
    PreparedKeyword(std::string_view keyword, MatchSwitches switches);

    // The first match in text. Every byte of the view is text: a NUL byte is an ordinary
    // character that matches no keyword character.
    MatchResult Find(std::string_view text) const;
    bool Empty() const noexcept { return codes_.empty(); }

private:
    std::uint32_t TextCode(const unsigned char* s, std::size_t len, std::size_t q,
                           std::size_t& bytes) const noexcept;
    bool MatchAt(const unsigned char* s, std::size_t len, std::size_t p,
                 MatchResult& result) const noexcept;
    const unsigned char* NextCandidate(const unsigned char* from, const unsigned char* end,
                                       const unsigned char* textEnd) const noexcept;
    const unsigned char* NextPairCandidate(const unsigned char* from, const unsigned char* end,
                                           const unsigned char* textEnd) const noexcept;
    bool IsCandidate(const unsigned char* at, const unsigned char* textEnd) const noexcept;
    void BuildCandidateBytes();

    std::vector<std::uint32_t> codes_;            // the keyword's characters, one code each
    std::array<std::uint32_t, 256> single_{};     // code of each single-byte text character
    std::array<std::uint32_t, 256> voiced_{};     // code of a letter followed by the voiced mark
    std::array<std::uint32_t, 256> semiVoiced_{}; // ... followed by the semi-voiced mark
    // Where the first keyword character can begin: a byte of singles_ alone, or the lead byte
    // pairLead_ followed by one of pairTrails_ (a double-byte first character).
    std::array<bool, 256> isSingle_{};
    std::vector<unsigned char> singles_;
    int pairLead_ = -1;
    std::vector<unsigned char> pairTrails_;
    // Strict searches (no passing over blanks or line breaks, no width folding) of a keyword
    // that starts with two single-byte characters: the bytes that can be its second character,
    // which must follow the first at once. Searched for with the first, sixteen positions at a
    // time; empty when the filter does not apply.
    std::vector<unsigned char> seconds_;
    bool fold_ = false;
    bool width_ = false;
    bool skipLineBreaks_ = false;
    bool skipBlanks_ = false;
};

// Whether keyword occurs in text under switches, and where (the first match).
MatchResult MatchText(std::string_view text, std::string_view keyword, MatchSwitches switches);

} // namespace snipcase
