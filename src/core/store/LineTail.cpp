#include "core/store/LineTail.h"

#include "core/store/LineAnchor.h"
#include "core/store/LineReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace snipcase {
namespace {

struct TailAnchor {
    std::int64_t LineStart = 0; // a line start whatever the bytes before it hold
    std::int64_t LastCr = -1;   // the last CR of the file, -1 when it has none
};

// The last place of the file where a line starts whatever came before it (LineAnchor.h).
std::optional<TailAnchor> FindTailAnchor(const LockedFile& file, std::int64_t length) {
    TailAnchor anchor;
    std::string buffer;
    std::int64_t block = 4096;
    for (std::int64_t hi = length; hi > 0; block = std::min<std::int64_t>(block * 4, 1 << 20)) {
        const std::int64_t lo = std::max<std::int64_t>(0, hi - block);
        const std::int64_t readFrom = std::max<std::int64_t>(0, lo - 2);
        const std::int64_t readTo = std::min(length, hi + 1);
        buffer.resize(static_cast<std::size_t>(readTo - readFrom));
        if (file.ReadAt(readFrom, buffer) != readTo - readFrom)
            return std::nullopt;
        const auto at = [&](std::int64_t pos) {
            return buffer[static_cast<std::size_t>(pos - readFrom)];
        };
        const char* base = buffer.data() + (lo - readFrom);
        std::size_t size = static_cast<std::size_t>(hi - lo);
        while (const void* found = ::memrchr(base, '\r', size)) {
            const std::int64_t cr = lo + (static_cast<const char*>(found) - base);
            if (anchor.LastCr < 0)
                anchor.LastCr = cr;
            const std::int64_t start = SureLineStartAfterCr(cr, length, at);
            if (start >= 0) {
                anchor.LineStart = start;
                return anchor;
            }
            size = static_cast<std::size_t>(cr - lo);
        }
        hi = lo;
    }
    return anchor; // no anchor: the file's first byte starts the first line
}

} // namespace

std::optional<std::int64_t> OpenLineLength(const LockedFile& file, std::int64_t fileLength) {
    const std::optional<TailAnchor> anchor = FindTailAnchor(file, fileLength);
    if (!anchor)
        return std::nullopt;
    std::int64_t position = anchor->LineStart;
    if (position <= anchor->LastCr) {
        LineReader reader(file, std::size_t{1} << 16);
        reader.StartAt(position);
        RuleLine line;
        while (reader.Position() <= anchor->LastCr && reader.Next(line)) {
        }
        if (reader.Failed())
            return std::nullopt;
        position = reader.Position();
    }
    // No CR after position: the rest is cut into pieces of a whole window each.
    return (fileLength - position) % LineRuleWindow;
}

std::string_view LineEndBeforeHeader(std::int64_t openLength) noexcept {
    if (openLength <= 0)
        return {};
    return openLength >= LineRuleSearch ? std::string_view("\r") : std::string_view("\r\n");
}

} // namespace snipcase
