// Linked only into the fault-injection test programs: installs the seam's test hook as the
// environment asks.
//   SNIPCASE_FAULT_DIR     the folder whose files are counted (absolute)
//   SNIPCASE_FAULT_AT      the call to act on, 1-based (unset or 0: count only)
//   SNIPCASE_FAULT_ACTION  ENOSPC, EIO or EDQUOT (fail the call), KILL (SIGKILL before it) or
//                          RUN (run SNIPCASE_FAULT_RUN with /bin/sh before it, then go on)
//   SNIPCASE_FAULT_LOG     a file that gets one line per counted call, and "calls N" at exit
//   SNIPCASE_FAULT_UNSUPPORTED  a call name (renameat2) that always fails with EINVAL, uncounted
#include "FaultEnvironment.h"
#include "FaultInjector.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace snipcase::faults {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

class EnvironmentHook final {
public:
    EnvironmentHook() {
        FaultPlan plan;
        plan.Folder = Environment("SNIPCASE_FAULT_DIR");
        if (plan.Folder.empty())
            return;
        const std::string action = Environment("SNIPCASE_FAULT_ACTION");
        plan.At = std::atol(Environment("SNIPCASE_FAULT_AT").c_str());
        plan.Error = ErrorByName(action);
        plan.Action = plan.At <= 0       ? FaultAction::Count
                      : action == "KILL" ? FaultAction::Kill
                      : action == "RUN"  ? FaultAction::Run
                      : plan.Error != 0  ? FaultAction::Fail
                                         : FaultAction::Count;
        plan.Command = Environment("SNIPCASE_FAULT_RUN");
        plan.Unsupported = Environment("SNIPCASE_FAULT_UNSUPPORTED");
        const std::string log = Environment("SNIPCASE_FAULT_LOG");
        if (!log.empty())
            plan.LogFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        logFd_ = plan.LogFd;
        injector_ = std::make_unique<FaultInjector>(std::move(plan));
        injector_->Install();
    }
    ~EnvironmentHook() {
        if (logFd_ >= 0) {
            const std::string line = "calls " + std::to_string(injector_->Count()) + "\n";
            (void)!::write(logFd_, line.data(), line.size());
            ::close(logFd_);
        }
    }
    EnvironmentHook(const EnvironmentHook&) = delete;
    EnvironmentHook& operator=(const EnvironmentHook&) = delete;

private:
    std::unique_ptr<FaultInjector> injector_;
    int logFd_ = -1;
};

} // namespace

void InstallFaultsFromEnvironment() {
    static const EnvironmentHook hook;
}
} // namespace snipcase::faults
