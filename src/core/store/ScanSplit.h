#pragma once

// A scan of a large category file divided among threads. The file is cut into parts at places
// where the line rule starts a line whatever came before them (LineAnchor.h), so each part's
// lines are exactly the whole file's lines there. A part owns the records whose header line
// starts inside it, and reads on past its end to the next accepted header to close its last
// one; the parts' results joined in file order are the single scan's.

#include "core/store/CategoryScanner.h"
#include "core/store/LineReader.h"
#include "core/store/LockedFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace snipcase {

inline constexpr std::int64_t ScanUnbounded = std::numeric_limits<std::int64_t>::max();

// One part: the records whose header line starts in [Start, Stop).
struct ScanPart {
    std::int64_t Start = 0;
    std::int64_t Stop = ScanUnbounded;
};

// The parts of a file of length bytes under split: one part of the whole file when it is
// shorter than two parts (or offers no place to cut), else parts of about split.PartBytes,
// the last one unbounded.
std::vector<ScanPart> SplitForScan(const LockedFile& file, std::int64_t length,
                                   const ScanSplit& split);

// The progress of the parts, shared by the threads that scan them: each thread ticks with the
// line starts it reaches; the calling thread also tells the caller's progress, and a stop
// (the caller's, or a failed part's) reaches every thread at its next tick.
class ScanTicker final {
public:
    struct Shared {
        std::atomic<std::int64_t> Done{0};
        std::atomic<bool> Stop{false};
        const ScanProgress* Progress = nullptr; // told by the calling thread only
        std::int64_t Total = 0;
        bool Cancelled = false; // set by the calling thread when Progress stopped the scan
    };

    ScanTicker(Shared& shared, bool callingThread) : shared_(shared), calling_(callingThread) {}

    void StartPart(std::int64_t start) noexcept;
    // Counts the part's bytes up to end as done.
    void FinishPart(std::int64_t end) noexcept;
    // False once the scan is to stop.
    bool Tick(std::int64_t position) { return position < next_ || Report(position); }

private:
    bool Report(std::int64_t position);

    Shared& shared_;
    bool calling_;
    std::int64_t partStart_ = 0;
    std::int64_t counted_ = 0; // bytes of this part already added to Done
    std::int64_t next_ = 0;
    std::int64_t told_ = 0; // the last bytes done told to the caller's progress
};

// Scans one part with the reader of the thread it runs on: the offset where its scan ended,
// or nullopt on a read error or a stop.
using PartScan = std::function<std::optional<std::int64_t>(std::size_t part, LineReader& reader,
                                                           ScanTicker& ticker)>;

// Takes over a scanned part's result; called for the parts in their order, one at a time.
using PartJoin = std::function<void(std::size_t part)>;

struct PartsOutcome {
    bool Failed = false;    // a read failed
    bool Cancelled = false; // progress stopped the scan
    std::int64_t End = 0;   // where the last part's scan ended (the end of the file)
};

// Runs scan over each of the count pieces of the file, numbered from 0, on up to split.Threads
// threads, the calling one among them, each with a reader of bufferSize. Once a piece and all
// before it are scanned, join (when given) takes it over, in file order and on whichever of
// the threads finished that run of pieces, so a piece's result need not wait for the end.
// Progress hears bytes done of total, first at the start and last at the end. An exception
// thrown by a piece's scan or join comes out of this call once every thread stopped.
PartsOutcome RunScanParts(const LockedFile& file, std::size_t count, const ScanSplit& split,
                          std::size_t bufferSize, const ScanProgress& progress,
                          const PartScan& scan, const PartJoin& join = {});

} // namespace snipcase
