#include "core/store/LineAnchor.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace snipcase {

std::optional<std::int64_t> NextSureLineStart(const LockedFile& file, std::int64_t length,
                                              std::int64_t from, std::int64_t limit) {
    limit = std::min(limit, length);
    // Small blocks: in a category file such a place is rarely more than a record away.
    constexpr std::int64_t Block = std::int64_t{1} << 16;
    std::string buffer;
    for (std::int64_t lo = std::max<std::int64_t>(from, 0); lo < limit; lo += Block) {
        const std::int64_t hi = std::min(limit, lo + Block);
        const std::int64_t readFrom = std::max<std::int64_t>(0, lo - 2);
        const std::int64_t readTo = std::min(length, hi + 1);
        buffer.resize(static_cast<std::size_t>(readTo - readFrom));
        if (file.ReadAt(readFrom, buffer) != readTo - readFrom)
            return std::nullopt;
        const auto at = [&](std::int64_t pos) {
            return buffer[static_cast<std::size_t>(pos - readFrom)];
        };
        const char* base = buffer.data() + (lo - readFrom);
        const char* end = base + (hi - lo);
        for (const char* p = base; (p = static_cast<const char*>(std::memchr(
                                        p, '\r', static_cast<std::size_t>(end - p)))) != nullptr;
             ++p) {
            const std::int64_t start = SureLineStartAfterCr(lo + (p - base), length, at);
            if (start >= 0)
                return start;
        }
    }
    return std::nullopt;
}

} // namespace snipcase
