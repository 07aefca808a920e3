#include "core/store/StampOrder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace snipcase {

void SortByHighBits(TLevelList& numbers, unsigned lowBit) {
    constexpr unsigned digitBits = 11;
    constexpr std::size_t buckets = std::size_t{1} << digitBits;
    constexpr unsigned bits = 8 * sizeof(std::size_t);
    const unsigned passes = (bits - lowBit + digitBits - 1) / digitBits;
    if (numbers.size() < 2)
        return;
    if (numbers.size() > std::numeric_limits<std::uint32_t>::max()) {
        std::stable_sort(numbers.begin(), numbers.end(), [lowBit](std::size_t a, std::size_t b) {
            return (a >> lowBit) < (b >> lowBit);
        });
        return;
    }
    const auto digit = [lowBit](std::size_t n, unsigned pass) {
        return (n >> (lowBit + pass * digitBits)) & (buckets - 1);
    };
    std::vector<std::array<std::uint32_t, buckets>> counts(passes);
    for (const std::size_t n : numbers)
        for (unsigned p = 0; p < passes; ++p)
            ++counts[p][digit(n, p)];
    TLevelList other(numbers.size());
    for (unsigned p = 0; p < passes; ++p) {
        std::array<std::uint32_t, buckets>& count = counts[p];
        if (count[digit(numbers.front(), p)] == numbers.size())
            continue;
        std::uint32_t start = 0;
        for (std::uint32_t& c : count)
            start += std::exchange(c, start);
        for (const std::size_t n : numbers)
            other[count[digit(n, p)]++] = n;
        numbers.swap(other);
    }
}

} // namespace snipcase
