#pragma once

// Ordering records by their date and time stamps as numbers. Almost every stamp has the
// usual shape, date "NN/NN/NN" and time "NN:NN:NN" in ASCII digits; its twelve digits spell a
// number below 10^12 (40 bits), and among such stamps the numbers order exactly as the texts
// do byte by byte. A level of the record index is then sorted by a radix sort of those
// numbers, a few passes over the level instead of a comparison sort's n log n branches that
// the processor cannot foresee.

#include "core/store/ReportList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace snipcase {

inline constexpr std::uint64_t DigitStampEnd = 1'000'000'000'000; // 10^12

// The number a stamp of the usual shape spells; nullopt for any other shape.
inline std::optional<std::uint64_t> DigitStamp(std::string_view date, std::string_view time) {
    if (date.size() != 8 || time.size() != 8 || date[2] != '/' || date[5] != '/' ||
        time[2] != ':' || time[5] != ':')
        return std::nullopt;
    std::uint64_t number = 0;
    for (const std::string_view text : {date, time})
        for (const std::size_t i : {0, 1, 3, 4, 6, 7}) {
            const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
            if (digit > 9)
                return std::nullopt;
            number = number * 10 + digit;
        }
    return number;
}

// Sorts numbers by their bits from lowBit up, keeping numbers equal there in their order: a
// radix sort of 11-bit digits from the lowest up. A digit that all numbers share costs no
// pass.
void SortByHighBits(TLevelList& numbers, unsigned lowBit);

// A level of a list below 2^StampIndexBits records can carry a stamp above each index.
inline constexpr unsigned StampIndexBits = 24;
inline constexpr std::size_t StampIndexMask = (std::size_t{1} << StampIndexBits) - 1;

// An index with its record's stamp above it, reversed for a negative direction, so that the
// numbers order as the stamps do in that direction.
inline std::size_t StampAboveIndex(std::uint64_t stamp, int direction, std::size_t index) {
    const std::uint64_t ordered = direction > 0 ? stamp : DigitStampEnd - 1 - stamp;
    return static_cast<std::size_t>(ordered << StampIndexBits) | index;
}

// Sorts numbers made by StampAboveIndex by their stamps, equal stamps keeping their order, and
// takes the indexes back out.
inline void SortIndexesByStampAbove(TLevelList& numbers) {
    SortByHighBits(numbers, StampIndexBits);
    for (std::size_t& number : numbers)
        number &= StampIndexMask;
}

// Sorts level (indexes into a list of listSize records) by stampOf(index), ascending for a
// positive direction and descending for a negative one; equal stamps keep their order in the
// level. stampOf gives the DigitStamp of a record. Each entry of the level becomes, in its
// place, its stamp (reversed for a descending sort) above its index; the entries are sorted
// by their stamps alone and the indexes taken back out. False, with the level as it was, when
// a record's stamp has another shape or the list is too large for the packing.
template <typename StampOf>
bool SortByDigitStamps(std::size_t listSize, TLevelList& level, int direction, StampOf&& stampOf) {
    if (sizeof(std::size_t) < 8 || listSize >= (std::size_t{1} << StampIndexBits))
        return false;
    for (std::size_t i = 0; i < level.size(); ++i) {
        const std::optional<std::uint64_t> stamp = stampOf(level[i]);
        if (!stamp) {
            for (std::size_t j = 0; j < i; ++j)
                level[j] &= StampIndexMask;
            return false;
        }
        level[i] = StampAboveIndex(*stamp, direction, level[i]);
    }
    SortIndexesByStampAbove(level);
    return true;
}

} // namespace snipcase
