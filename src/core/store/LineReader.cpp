#include "core/store/LineReader.h"

#include <algorithm>
#include <cstring>

namespace snipcase {

namespace {

// No more buffer than the file needs (it may still grow while it is read: refills handle
// that), and never less than one window.
std::size_t BufferSizeFor(const LockedFile& file, std::size_t wanted) {
    const std::int64_t size = file.Size();
    if (size >= 0 && static_cast<std::uint64_t>(size) < wanted)
        wanted = static_cast<std::size_t>(size) + 1;
    return std::max(wanted, static_cast<std::size_t>(LineRuleWindow));
}

// A buffer of 1 MiB or more is mapped on its own: it is filled whole at once, a few huge page
// faults instead of hundreds of small ones (LargeMemory.h).
LargeArray<char> MakeBuffer(std::size_t size) {
    return MakeLargeArray<char>(size, size >= LargeMemoryFrom);
}

} // namespace

LineReader::LineReader(const LockedFile& file, std::size_t bufferSize)
    : file_(file), bufferSize_(BufferSizeFor(file, bufferSize)), buffer_(MakeBuffer(bufferSize_)) {}

bool LineReader::Fill() {
    const auto available = static_cast<std::int64_t>(bufferLength_) - (position_ - bufferOffset_);
    if (available >= LineRuleWindow || endOfFile_)
        return true;
    // Keep the unread tail (and what is held before it), then top the buffer up with one large
    // read.
    const std::int64_t from = holdFrom_ >= 0 ? std::min(holdFrom_, position_) : position_;
    const auto keepFrom = static_cast<std::size_t>(from - bufferOffset_);
    const auto keep = static_cast<std::size_t>(available + (position_ - from));
    constexpr auto window = static_cast<std::size_t>(LineRuleWindow);
    if (from < position_ && (keep > bufferSize_ / 2 || keep + window > bufferSize_)) {
        // Held bytes that fill half the buffer: double it, so that each refill still reads at
        // least as much as it moves and always has room for a whole window.
        const std::size_t grown = std::max(bufferSize_ * 2, keep + window);
        LargeArray<char> bigger = MakeBuffer(grown);
        std::memcpy(bigger.get(), buffer_.get() + keepFrom, keep);
        buffer_ = std::move(bigger);
        bufferSize_ = grown;
    } else {
        std::memmove(buffer_.get(), buffer_.get() + keepFrom, keep);
    }
    bufferOffset_ = from;
    bufferLength_ = keep;
    const std::span<char> free(buffer_.get() + keep, bufferSize_ - keep);
    const std::int64_t got = file_.ReadAt(bufferOffset_ + static_cast<std::int64_t>(keep), free);
    if (got < 0) {
        failed_ = true;
        return false;
    }
    bufferLength_ += static_cast<std::size_t>(got);
    if (static_cast<std::size_t>(got) < free.size())
        endOfFile_ = true;
    return true;
}

void LineReader::StartAt(std::int64_t offset) noexcept {
    position_ = offset;
    holdFrom_ = -1;
    bufferOffset_ = offset;
    bufferLength_ = 0;
    endOfFile_ = false;
    failed_ = false;
}

} // namespace snipcase
