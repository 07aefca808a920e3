#pragma once

// The test hook on the core's file-system seam: counts the calls on files under one folder
// (paths for open, rename, link and unlink; descriptors opened under the folder for the rest),
// and makes the Nth of them fail with a chosen errno, kills the process right before it, or
// runs a command before it (another program changing the files between two calls).
// Calls on other files (standard input and output, the C library's own loading) are not seen.

#include "core/io/SysFile.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace snipcase::faults {

enum class FaultAction { Count, Fail, Kill, Run };

struct FaultPlan {
    std::string Folder; // absolute; calls on files under it are counted
    long At = 0;        // the call (1-based) to fail or to kill before; 0 counts only
    FaultAction Action = FaultAction::Count;
    int Error = 0;       // the errno for Fail
    std::string Command; // for Run: a /bin/sh command, run to its end before the call
    // Every call of this name (under the folder) fails with EINVAL, uncounted, as on a file
    // system that lacks it; empty for none.
    std::string Unsupported;
    int LogFd = -1; // when >= 0, one line per counted call: "N name path"
};

// Counts the calls under folder.
FaultPlan CountingPlan(std::string folder);
// Fails the call numbered at under folder with error.
FaultPlan FailingPlan(std::string folder, long at, int error);

class FaultInjector final : public sys::FileCallHook {
public:
    explicit FaultInjector(FaultPlan plan);
    ~FaultInjector() override;
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    // Installs this injector on the seam for its lifetime.
    void Install();

    int Before(const sys::FileCallInfo& info) override;
    void After(const sys::FileCallInfo& info, long result) override;

    long Count() const;
    // Every counted call so far, in order: its name and the path it named or was opened on.
    std::vector<std::pair<sys::FileCall, std::string>> Calls() const;
    // The name of the call that was failed, empty while none was.
    std::string FailedCall() const;

private:
    bool Counted(const sys::FileCallInfo& info) const;
    bool UnderFolder(const char* path) const;
    std::string PathOf(const sys::FileCallInfo& info) const;

    FaultPlan plan_;
    mutable std::mutex mutex_;
    std::map<int, std::string> fds_; // descriptor -> its path, " ro" added when read-only
    long count_ = 0;
    std::vector<std::pair<sys::FileCall, std::string>> calls_;
    std::string failedCall_;
    bool installed_ = false;
};

// Parses "ENOSPC", "EIO" or "EDQUOT"; 0 for anything else.
int ErrorByName(const std::string& name);

} // namespace snipcase::faults
