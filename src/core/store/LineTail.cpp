#include "core/store/LineTail.h"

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

// Every CR of a file either ends a line or sits at the one byte (3999 after a line start) that
// the rule never searches; both ways the next line starts right after it, or after its LF if
// the rule found it. So a CR with no LF after it is followed by a line start, and so is a CR
// that surely ends a line: one that comes right after another CR or after CR LF (that CR, or
// its LF, starts a line, and the CR lies within a byte of it).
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
            const bool lfAfter = cr + 1 < length && at(cr + 1) == '\n';
            const bool endsLine = cr == 0 || (cr >= 1 && at(cr - 1) == '\r') ||
                                  (cr >= 2 && at(cr - 2) == '\r' && at(cr - 1) == '\n');
            if (!lfAfter || endsLine) {
                anchor.LineStart = cr + (lfAfter ? 2 : 1);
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
