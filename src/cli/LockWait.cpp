#include "cli/LockWait.h"

#include "core/store/LockedFile.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <thread>

namespace snipcase::cli {

bool ParseWait(const ParsedArgs& parsed, double& seconds) {
    seconds = 0;
    const std::string* value = parsed.Option(WaitOption);
    if (value == nullptr)
        return true;
    char* end = nullptr;
    seconds = std::strtod(value->c_str(), &end);
    return !value->empty() && end == value->c_str() + value->size() && std::isfinite(seconds) &&
           seconds >= 0;
}

int RunWaiting(CliContext& ctx, double seconds, const std::function<int(CliContext&)>& attempt) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::min(seconds, 1e7)));
    // Short sleeps that grow, with jitter, so that waiting writers do not retry in step.
    std::minstd_rand jitter(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    std::chrono::microseconds pause(500);
    for (;;) {
        std::ostringstream out;
        std::ostringstream err;
        CliContext tryCtx{ctx.dataDir, out, err, ctx.in};
        const std::uint64_t conflictsBefore = LockConflictsOnThisThread();
        const int rc = attempt(tryCtx);
        const bool busy = rc == ExitIoError && LockConflictsOnThisThread() != conflictsBefore;
        const auto now = Clock::now();
        if (!busy || now >= deadline) {
            ctx.out << out.str();
            ctx.err << err.str();
            return rc;
        }
        const auto sleep = std::min<Clock::duration>(
            pause + std::chrono::microseconds(jitter() % (pause.count() + 1)), deadline - now);
        std::this_thread::sleep_for(sleep);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

} // namespace snipcase::cli
