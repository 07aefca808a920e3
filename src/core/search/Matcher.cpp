#include "core/search/Matcher.h"

#include "core/text/Cp932.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace snipcase {

namespace {

using Byte = unsigned char;

// A code that no keyword character has: given to the NUL byte, which matches nothing.
constexpr std::uint32_t NoCode = 0xFFFFFFFFu;
constexpr Byte VoicedMark = 0xDE;
constexpr Byte SemiVoicedMark = 0xDF;

constexpr std::uint16_t Punctuation21[] = {0x8149, 0x8168, 0x8194, 0x8190, 0x8193,
                                           0x8195, 0x8166, 0x8169, 0x816A, 0x8196,
                                           0x817B, 0x8143, 0x817C, 0x8144, 0x815E};
constexpr std::uint16_t Punctuation3A[] = {0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197};
constexpr std::uint16_t Punctuation5B[] = {0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x814D};
constexpr std::uint16_t Punctuation7B[] = {0x816F, 0x8162, 0x8170, 0x8150};
// 0xA1..0xB0: ｡ ｢ ｣ ､ ･ ｦ ｧ ｨ ｩ ｪ ｫ ｬ ｭ ｮ ｯ ｰ
constexpr std::uint16_t KanaA1[] = {0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,
                                    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B};
// 0xB1..0xDD: ｱ .. ﾝ
constexpr std::uint16_t KanaB1[] = {
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356,
    0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384,
    0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393};

constexpr WideForm Two(std::uint16_t code) {
    return {{static_cast<Byte>(code >> 8), static_cast<Byte>(code & 0xFF)}, 2};
}

constexpr std::array<WideForm, 256> BuildWideFormTable() {
    std::array<WideForm, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = {{static_cast<Byte>(b), 0}, 1};
    table[0x20] = Two(0x8140);
    for (int b = 0x21; b <= 0x2F; ++b)
        table[b] = Two(Punctuation21[b - 0x21]);
    for (int b = 0x30; b <= 0x39; ++b)
        table[b] = Two(static_cast<std::uint16_t>(0x824F + (b - 0x30)));
    for (int b = 0x3A; b <= 0x40; ++b)
        table[b] = Two(Punctuation3A[b - 0x3A]);
    for (int b = 0x41; b <= 0x5A; ++b)
        table[b] = Two(static_cast<std::uint16_t>(0x8260 + (b - 0x41)));
    for (int b = 0x5B; b <= 0x60; ++b)
        table[b] = Two(Punctuation5B[b - 0x5B]);
    for (int b = 0x61; b <= 0x7A; ++b)
        table[b] = Two(static_cast<std::uint16_t>(0x8281 + (b - 0x61)));
    for (int b = 0x7B; b <= 0x7E; ++b)
        table[b] = Two(Punctuation7B[b - 0x7B]);
    for (int b = 0xA1; b <= 0xB0; ++b)
        table[b] = Two(KanaA1[b - 0xA1]);
    for (int b = 0xB1; b <= 0xDD; ++b)
        table[b] = Two(KanaB1[b - 0xB1]);
    table[0xDE] = Two(0x814A);
    table[0xDF] = Two(0x814B);
    return table;
}

constexpr std::array<WideForm, 256> WideForms = BuildWideFormTable();

constexpr std::array<Byte, 256> BuildUpperTable() {
    std::array<Byte, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<Byte>(b >= 'a' && b <= 'z' ? b - 0x20 : b);
    return table;
}

constexpr std::array<Byte, 256> UpperTable = BuildUpperTable();

// Letters that combine with a following sound mark: ｶ..ﾄ and ﾊ..ﾎ with either mark, ｳ with ﾞ.
constexpr bool TakesMark(Byte letter, Byte mark) {
    if ((letter >= 0xB6 && letter <= 0xC4) || (letter >= 0xCA && letter <= 0xCE))
        return mark == VoicedMark || mark == SemiVoicedMark;
    return letter == 0xB3 && mark == VoicedMark;
}

// The full-width katakana for letter + mark; TakesMark(letter, mark) must hold.
constexpr std::uint16_t CombinedForm(Byte letter, Byte mark) {
    if (letter == 0xB3)
        return 0x8394; // ヴ
    const WideForm& plain = WideForms[letter];
    const int step = mark == VoicedMark ? 1 : 2;
    return static_cast<std::uint16_t>((plain.bytes[0] << 8) | (plain.bytes[1] + step));
}

constexpr std::uint32_t DoubleCode(Byte lead, Byte trail) {
    return (static_cast<std::uint32_t>(lead) << 8) | trail;
}

} // namespace

MatchSwitches SwitchesForPrecision(int precision) noexcept {
    switch (std::clamp(precision, MinPrecision, MaxPrecision)) {
    case 0:
        return MatchCase;
    case 1:
        return 0;
    case 2:
        return IgnoreWidth;
    case 3:
        return IgnoreWidth | SkipLineBreaks;
    default:
        return IgnoreWidth | SkipLineBreaks | SkipBlanks;
    }
}

const std::array<WideForm, 256>& WideFormTable() noexcept {
    return WideForms;
}

const std::array<unsigned char, 256>& SingleByteUpperTable() noexcept {
    return UpperTable;
}

std::string WidenText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<Byte>(bytes[i]);
        if (IsLeadByte(c)) {
            out.append(bytes.substr(i, 2)); // a lone lead byte at the end stays one byte
            i += 2;
            continue;
        }
        if (i + 1 < bytes.size() && TakesMark(c, static_cast<Byte>(bytes[i + 1]))) {
            const std::uint16_t form = CombinedForm(c, static_cast<Byte>(bytes[i + 1]));
            out.push_back(static_cast<char>(form >> 8));
            out.push_back(static_cast<char>(form & 0xFF));
            i += 2;
            continue;
        }
        const WideForm& form = WideForms[c];
        out.append(reinterpret_cast<const char*>(form.bytes.data()), form.length);
        ++i;
    }
    return out;
}

PreparedKeyword::PreparedKeyword(std::string_view keyword, MatchSwitches switches)
    : fold_((switches & MatchCase) == 0), width_((switches & IgnoreWidth) != 0),
      skipLineBreaks_((switches & SkipLineBreaks) != 0), skipBlanks_((switches & SkipBlanks) != 0) {
    std::string prepared = fold_ ? UpperCp932(keyword) : std::string(keyword);
    if (width_)
        prepared = WidenText(prepared);
    for (std::size_t i = 0; i < prepared.size();) {
        const auto c = static_cast<Byte>(prepared[i]);
        if (IsLeadByte(c) && i + 1 < prepared.size()) {
            codes_.push_back(DoubleCode(c, static_cast<Byte>(prepared[i + 1])));
            i += 2;
        } else {
            codes_.push_back(c);
            ++i;
        }
    }
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<Byte>(b);
        std::uint32_t code = fold_ ? UpperTable[c] : c;
        if (width_ && !IsLeadByte(c)) {
            const WideForm& form = WideForms[c];
            code = form.length == 1
                       ? form.bytes[0]
                       : DoubleCode(form.bytes[0],
                                    fold_ ? FoldFullWidthTrail(form.bytes[0], form.bytes[1])
                                          : form.bytes[1]);
        }
        single_[b] = b == 0 ? NoCode : code;
        voiced_[b] = TakesMark(c, VoicedMark) ? CombinedForm(c, VoicedMark) : NoCode;
        semiVoiced_[b] = TakesMark(c, SemiVoicedMark) ? CombinedForm(c, SemiVoicedMark) : NoCode;
    }
    BuildCandidateBytes();
}

void PreparedKeyword::BuildCandidateBytes() {
    if (codes_.empty())
        return;
    const std::uint32_t first = codes_.front();
    for (int b = 0; b < 256; ++b) {
        // A byte alone: a single-byte character (or a lone lead byte at the end of the text),
        // or a half-width letter whose sound-mark pair gives the first character.
        bool can = single_[b] == first;
        if (width_)
            can = can || voiced_[b] == first || semiVoiced_[b] == first;
        isSingle_[b] = can;
        if (can)
            singles_.push_back(static_cast<Byte>(b));
    }
    // Without passing over anything, the second character follows the first at once: a text
    // byte that cannot be it rules the position out before any verification.
    if (!width_ && !skipLineBreaks_ && !skipBlanks_ && codes_.size() >= 2 && first <= 0xFF &&
        codes_[1] <= 0xFF && !singles_.empty() && singles_.size() <= 2) {
        for (int b = 0; b < 256; ++b)
            if (single_[b] == codes_[1])
                seconds_.push_back(static_cast<Byte>(b));
        if (seconds_.empty() || seconds_.size() > 2)
            seconds_.clear();
    }
    const auto lead = static_cast<Byte>(first >> 8);
    if (first > 0xFF && IsLeadByte(lead)) {
        pairLead_ = lead;
        for (int t = 0; t < 256; ++t) {
            const auto trail = static_cast<Byte>(t);
            if (DoubleCode(lead, fold_ ? FoldFullWidthTrail(lead, trail) : trail) == first)
                pairTrails_.push_back(trail);
        }
    }
}

bool PreparedKeyword::IsCandidate(const unsigned char* at,
                                  const unsigned char* textEnd) const noexcept {
    if (isSingle_[*at])
        return true;
    return *at == pairLead_ && at + 1 < textEnd &&
           std::find(pairTrails_.begin(), pairTrails_.end(), at[1]) != pairTrails_.end();
}

std::uint32_t PreparedKeyword::TextCode(const unsigned char* s, std::size_t len, std::size_t q,
                                        std::size_t& bytes) const noexcept {
    const Byte c = s[q];
    if (q + 1 < len) {
        const Byte next = s[q + 1];
        if (IsLeadByte(c)) {
            bytes = 2;
            return DoubleCode(c, fold_ ? FoldFullWidthTrail(c, next) : next);
        }
        if (width_ && (next == VoicedMark || next == SemiVoicedMark)) {
            const std::uint32_t code = next == VoicedMark ? voiced_[c] : semiVoiced_[c];
            if (code != NoCode) {
                bytes = 2;
                return code;
            }
        }
    }
    bytes = 1;
    return single_[c];
}

bool PreparedKeyword::MatchAt(const unsigned char* s, std::size_t len, std::size_t p,
                              MatchResult& result) const noexcept {
    std::size_t q = p;
    std::size_t k = 0;
    while (q < len) {
        std::size_t bytes = 1;
        if (TextCode(s, len, q, bytes) == codes_[k]) {
            q += bytes;
            if (++k == codes_.size()) {
                result = {true, p, q - p};
                return true;
            }
            continue;
        }
        if (k == 0)
            return false;
        // Between two matched characters, line breaks and blanks may be passed over.
        const Byte c = s[q];
        if (skipLineBreaks_ && (c == '\r' || c == '\n')) {
            ++q;
        } else if (skipBlanks_ && (c == '\t' || c == ' ')) {
            ++q;
        } else if (skipBlanks_ && c == 0x81 && q + 1 < len && s[q + 1] == 0x40) {
            q += 2;
        } else {
            return false;
        }
    }
    return false;
}

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;

// Flags the bytes of word equal to the byte of needle (needle = byte * Ones). The lowest flag
// is exact; flags above a true one may be false, which only costs a verification.
constexpr std::uint64_t EqualBytes(std::uint64_t word, std::uint64_t needle) {
    const std::uint64_t x = word ^ needle;
    return (x - Ones) & ~x & Highs;
}

} // namespace

// Candidates of the strict two-character filter (seconds_): positions whose byte can begin the
// first character and whose next byte can be the second. The positions it skips can start no
// match; the verification of the others is unchanged.
const unsigned char*
PreparedKeyword::NextPairCandidate(const unsigned char* from, const unsigned char* end,
                                   const unsigned char* textEnd) const noexcept {
#if defined(__SSE2__)
    const auto splat = [](Byte b) { return _mm_set1_epi8(static_cast<char>(b)); };
    const __m128i first1 = splat(singles_.front());
    const __m128i first2 = splat(singles_.back());
    const __m128i second1 = splat(seconds_.front());
    const __m128i second2 = splat(seconds_.back());
    // Sixteen positions at a time; the byte after each is read too.
    while (textEnd - from >= 17 && from < end) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 1));
        const __m128i firsts =
            _mm_or_si128(_mm_cmpeq_epi8(here, first1), _mm_cmpeq_epi8(here, first2));
        const __m128i secondsFound =
            _mm_or_si128(_mm_cmpeq_epi8(next, second1), _mm_cmpeq_epi8(next, second2));
        const auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, secondsFound)));
        if (mask != 0) {
            const unsigned char* at = from + std::countr_zero(mask);
            return at < end ? at : end;
        }
        from += 16;
    }
#endif
    for (; from < end; ++from) {
        if (isSingle_[*from] && from + 1 < textEnd &&
            std::find(seconds_.begin(), seconds_.end(), from[1]) != seconds_.end())
            return from;
    }
    return end;
}

const unsigned char* PreparedKeyword::NextCandidate(const unsigned char* from,
                                                    const unsigned char* end,
                                                    const unsigned char* textEnd) const noexcept {
    if (!seconds_.empty())
        return NextPairCandidate(from, end, textEnd);
    if (singles_.size() == 1 && pairLead_ < 0) {
        const void* hit = std::memchr(from, singles_[0], static_cast<std::size_t>(end - from));
        return hit ? static_cast<const unsigned char*>(hit) : end;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (singles_.size() <= 4 && pairTrails_.size() <= 2) {
            std::uint64_t singles[4] = {};
            const std::size_t singleCount = singles_.size();
            for (std::size_t i = 0; i < singleCount; ++i)
                singles[i] = Ones * singles_[i];
            const bool pair = pairLead_ >= 0 && !pairTrails_.empty();
            const std::uint64_t lead = pair ? Ones * static_cast<Byte>(pairLead_) : 0;
            const std::uint64_t trail1 = pair ? Ones * pairTrails_.front() : 0;
            const std::uint64_t trail2 = pair ? Ones * pairTrails_.back() : 0;
            // Eight candidate positions at a time; the byte after each is read for the pair.
            while (textEnd - from >= 9 && from < end) {
                std::uint64_t word;
                std::uint64_t next;
                std::memcpy(&word, from, 8);
                std::memcpy(&next, from + 1, 8);
                std::uint64_t hits = 0;
                for (std::size_t i = 0; i < singleCount; ++i)
                    hits |= EqualBytes(word, singles[i]);
                if (pair)
                    hits |= EqualBytes(word, lead) &
                            (EqualBytes(next, trail1) | EqualBytes(next, trail2));
                if (hits != 0) {
                    const unsigned char* at = from + std::countr_zero(hits) / 8;
                    if (at >= end)
                        return end;
                    if (IsCandidate(at, textEnd))
                        return at;
                    from = at + 1;
                    continue;
                }
                from += 8;
            }
        }
    }
    while (from < end && !IsCandidate(from, textEnd))
        ++from;
    return from;
}

MatchResult PreparedKeyword::Find(std::string_view text) const {
    MatchResult result;
    const std::size_t len = text.size();
    const std::size_t n = codes_.size();
    // Every keyword character takes at least one text byte.
    if (n == 0 || len < n)
        return result;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = s + (len - n + 1);
    const unsigned char* textEnd = s + len;
    std::size_t knownStart = 0; // a character start at or before every later candidate
    for (const unsigned char* at = NextCandidate(s, end, textEnd); at < end;
         at = NextCandidate(at + 1, end, textEnd)) {
        const auto q = static_cast<std::size_t>(at - s);
        // A byte outside the lead range always ends a character, so a run of lead-range bytes
        // before q decides by its parity whether q starts one.
        std::size_t j = q;
        while (j > knownStart && IsLeadByte(s[j - 1]))
            --j;
        const bool isStart = (q - j) % 2 == 0;
        knownStart = isStart ? q : q + 1;
        if (isStart && MatchAt(s, len, q, result))
            return result;
    }
    return result;
}

MatchResult MatchText(std::string_view text, std::string_view keyword, MatchSwitches switches) {
    return PreparedKeyword(keyword, switches).Find(text);
}

} // namespace snipcase
