#include "core/store/ScanSplit.h"

#include "core/store/LineAnchor.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace snipcase {
namespace {

// Bytes between two ticks that do more than compare: often enough for a smooth percentage and
// a quick stop, rare enough to cost nothing beside the scan.
constexpr std::int64_t TickStep = std::int64_t{1} << 20;

constexpr unsigned MaxDefaultThreads = 4;

unsigned ThreadsFor(const ScanSplit& split, std::size_t parts) {
    unsigned threads = split.Threads;
    // A few threads already read as fast as the memory gives; more would only add buffers.
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, MaxDefaultThreads);
    return static_cast<unsigned>(std::min<std::size_t>(threads, parts));
}

} // namespace

std::vector<ScanPart> SplitForScan(const LockedFile& file, std::int64_t length,
                                   const ScanSplit& split) {
    std::vector<ScanPart> parts;
    const std::int64_t partBytes = std::max<std::int64_t>(split.PartBytes, 1);
    std::int64_t start = 0;
    for (std::int64_t target = partBytes; length - target >= partBytes;) {
        const std::optional<std::int64_t> cut =
            NextSureLineStart(file, length, target, target + partBytes);
        if (cut && *cut < length) {
            parts.push_back({start, *cut});
            start = *cut;
            target = start + partBytes;
        } else {
            target += partBytes; // no place to cut there: the part grows
        }
    }
    parts.push_back({start, ScanUnbounded});
    return parts;
}

void ScanTicker::StartPart(std::int64_t start) noexcept {
    partStart_ = start;
    counted_ = 0;
    next_ = start;
}

void ScanTicker::FinishPart(std::int64_t end) noexcept {
    shared_.Done.fetch_add(end - partStart_ - counted_);
    counted_ = end - partStart_;
}

bool ScanTicker::Report(std::int64_t position) {
    const std::int64_t done = position - partStart_;
    const std::int64_t all = shared_.Done.fetch_add(done - counted_) + (done - counted_);
    counted_ = done;
    next_ = position + TickStep;
    // Parts read on past their ends to close their last records, so the sum may pass the
    // total; the start was told before the parts began.
    const std::int64_t tell = std::min(all, shared_.Total);
    if (calling_ && shared_.Progress != nullptr && *shared_.Progress && tell > told_ &&
        !shared_.Stop.load(std::memory_order_relaxed)) {
        told_ = tell;
        if (!(*shared_.Progress)(tell, shared_.Total)) {
            shared_.Cancelled = true;
            shared_.Stop = true;
        }
    }
    return !shared_.Stop.load(std::memory_order_relaxed);
}

PartsOutcome RunScanParts(const LockedFile& file, std::size_t count, const ScanSplit& split,
                          std::size_t bufferSize, const ScanProgress& progress,
                          const PartScan& scan, const PartJoin& join) {
    ScanTicker::Shared shared;
    shared.Progress = &progress;
    shared.Total = progress ? std::max<std::int64_t>(file.Size(), 0) : 0;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::int64_t lastEnd = 0;
    std::exception_ptr error;
    std::mutex errorMutex;
    // The pieces scanned but not yet joined, and the next one to join.
    std::vector<char> scanned(join ? count : 0, 0);
    std::size_t nextJoin = 0;
    std::mutex joinMutex;

    const auto work = [&](bool callingThread) {
        try {
            LineReader reader(file, bufferSize);
            ScanTicker ticker(shared, callingThread);
            for (std::size_t part; (part = next.fetch_add(1)) < count;) {
                if (shared.Stop.load(std::memory_order_relaxed))
                    return;
                const std::optional<std::int64_t> end = scan(part, reader, ticker);
                if (!end) {
                    if (!shared.Stop.load(std::memory_order_relaxed))
                        failed = true;
                    shared.Stop = true;
                    return;
                }
                ticker.FinishPart(*end);
                if (part + 1 == count)
                    lastEnd = *end;
                if (join) {
                    const std::lock_guard lock(joinMutex);
                    scanned[part] = 1;
                    while (nextJoin < count && scanned[nextJoin] != 0)
                        join(nextJoin++);
                }
            }
        } catch (...) {
            const std::lock_guard lock(errorMutex);
            if (!error)
                error = std::current_exception();
            shared.Stop = true;
        }
    };

    PartsOutcome outcome;
    if (progress && !progress(0, shared.Total)) {
        outcome.Cancelled = true;
        return outcome;
    }
    std::vector<std::thread> helpers;
    const unsigned threads = ThreadsFor(split, count);
    for (unsigned t = 1; t < threads; ++t) {
        // A thread the system refuses (no resources left) leaves its parts to the others.
        try {
            helpers.emplace_back(work, false);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(true);
    for (std::thread& helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
    outcome.Cancelled = shared.Cancelled;
    outcome.Failed = !outcome.Cancelled && failed.load();
    outcome.End = lastEnd;
    if (!outcome.Cancelled && !outcome.Failed && progress && !progress(lastEnd, shared.Total))
        outcome.Cancelled = true;
    return outcome;
}

} // namespace snipcase
