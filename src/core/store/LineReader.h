#pragma once

// The line rule that decides which lines of a category file exist, and so which lines can
// be record headers. From a line start S, a window of up to 4000 bytes is considered; the
// first CR among its first min(n, 3999) bytes ends the line (its length p counts the CR and
// an LF right after it); without such a CR the whole window (n bytes) is a piece without
// line end and the next line starts after it. A line text of more than 3998 bytes is thus
// never a line. This reader gives exactly those lines but reads the file in large blocks.

#include "core/store/LargeMemory.h"
#include "core/store/LockedFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace snipcase {

inline constexpr std::int64_t LineRuleWindow = 4000; // bytes considered from a line start
inline constexpr std::int64_t LineRuleSearch = 3999; // bytes searched for the CR

struct RuleLine {
    std::int64_t Start = 0;  // offset of the first byte
    std::int64_t Length = 0; // p: bytes including CR and LF (for a piece: n)
    std::string_view Text;   // bytes before the CR (for a piece: all n bytes); valid until Next
    bool IsPiece = false;    // true for a piece without line end

    // All Length bytes of the line, line end included, exactly as read; valid until Next.
    std::string_view Bytes() const noexcept {
        return {Text.data(), static_cast<std::size_t>(Length)};
    }
};

class LineReader final {
public:
    // The file must outlive the reader. Reading starts at offset 0. The buffer holds at least
    // one 4000-byte window; small sizes exist for tests of the refill path.
    explicit LineReader(const LockedFile& file, std::size_t bufferSize = std::size_t{1} << 20);

    // Stores the next line in line and returns true; false at the end of the file or on a
    // read error (then Failed() is true).
    bool Next(RuleLine& line) {
        if (failed_ || (RefillsNext() && !Fill()))
            return false;
        return NextInBuffer(line);
    }

    // Continues from offset, which must be a line start; the buffer is refilled from there.
    void StartAt(std::int64_t offset) noexcept;

    // Keeps the bytes from offset (at or before the start of the next line) in the buffer while
    // the reading goes on, so that Held can give them in one piece: a whole record, searched
    // in the same pass that finds its end. The buffer grows as far as the held bytes need.
    // Hold(-1) lets them go.
    void Hold(std::int64_t offset) noexcept { holdFrom_ = offset; }
    // The bytes [from, to) of what is held: from at or after the Hold offset, to at most the end
    // of the last line given; valid until Next.
    std::string_view Held(std::int64_t from, std::int64_t to) const noexcept {
        return {buffer_.get() + (from - bufferOffset_), static_cast<std::size_t>(to - from)};
    }

    // True when the next call of Next refills the buffer, keeping only what is held and the
    // unread tail: a caller that works on a record's bytes in the buffer does what it can with
    // them first (and holds less).
    bool RefillsNext() const noexcept {
        const auto available =
            static_cast<std::int64_t>(bufferLength_) - (position_ - bufferOffset_);
        return available < LineRuleWindow && !endOfFile_ && !failed_;
    }

    bool Failed() const noexcept { return failed_; }
    // Offset where the next line would start (the file length once Next returned false).
    std::int64_t Position() const noexcept { return position_; }

private:
    bool Fill(); // makes min(LineRuleWindow, rest of file) bytes from position_ available
    // Next once the window from position_ is in the buffer (or the file ends within it).
    bool NextInBuffer(RuleLine& line) {
        const auto offset = static_cast<std::size_t>(position_ - bufferOffset_);
        const std::size_t n =
            std::min(bufferLength_ - offset, static_cast<std::size_t>(LineRuleWindow));
        if (n == 0)
            return false;
        const char* start = buffer_.get() + offset;
        const std::size_t searched = std::min(n, static_cast<std::size_t>(LineRuleSearch));
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', searched));
        line.Start = position_;
        if (cr == nullptr) {
            line.Length = static_cast<std::int64_t>(n);
            line.Text = std::string_view(start, n);
            line.IsPiece = true;
        } else {
            const auto i = static_cast<std::size_t>(cr - start);
            // i <= 3998, so the byte after the CR lies inside the window whenever the file has it.
            const bool lf = i + 1 < n && start[i + 1] == '\n';
            line.Length = static_cast<std::int64_t>(i + (lf ? 2 : 1));
            line.Text = std::string_view(start, i);
            line.IsPiece = false;
        }
        position_ += line.Length;
        return true;
    }

    const LockedFile& file_;
    std::size_t bufferSize_;
    LargeArray<char> buffer_;
    std::int64_t bufferOffset_ = 0; // file offset of buffer_[0]
    std::size_t bufferLength_ = 0;  // valid bytes in buffer_
    std::int64_t position_ = 0;
    std::int64_t holdFrom_ = -1;
    bool endOfFile_ = false;
    bool failed_ = false;
};

} // namespace snipcase
