#include "FaultInjector.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace snipcase::faults {
namespace {

std::string Absolute(const char* path) {
    if (path[0] == '/')
        return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr)
        return path;
    return std::string(cwd) + "/" + path;
}

void WriteLog(int fd, long n, const sys::FileCallInfo& info, const std::string& fdPath) {
    std::string line = std::to_string(n) + "\t" + sys::FileCallName(info.Call) + "\t";
    line += info.Path != nullptr ? std::string(info.Path) : fdPath;
    if (info.Path2 != nullptr)
        line += std::string("\t") + info.Path2;
    line += "\n";
    // The log is the driver's only view of a killed run: written at once, not buffered.
    (void)!::write(fd, line.data(), line.size());
}

// Runs command with /bin/sh and waits for it. The command gets the environment without the
// hook's settings, so that a fault-injection build it starts only counts nothing.
void RunCommand(const std::string& command) {
    std::vector<std::string> kept;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string_view(*variable).rfind("SNIPCASE_FAULT_", 0) != 0)
            kept.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : kept)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), envp.data()) !=
        0)
        std::abort(); // the test cannot go on without the change it asked for
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

FaultPlan CountingPlan(std::string folder) {
    FaultPlan plan;
    plan.Folder = std::move(folder);
    return plan;
}

FaultPlan FailingPlan(std::string folder, long at, int error) {
    FaultPlan plan = CountingPlan(std::move(folder));
    plan.At = at;
    plan.Action = FaultAction::Fail;
    plan.Error = error;
    return plan;
}

int ErrorByName(const std::string& name) {
    if (name == "ENOSPC")
        return ENOSPC;
    if (name == "EIO")
        return EIO;
    if (name == "EDQUOT")
        return EDQUOT;
    return 0;
}

FaultInjector::FaultInjector(FaultPlan plan) : plan_(std::move(plan)) {
    while (plan_.Folder.size() > 1 && plan_.Folder.back() == '/')
        plan_.Folder.pop_back();
}

FaultInjector::~FaultInjector() {
    if (installed_)
        sys::SetFileCallHook(nullptr);
}

void FaultInjector::Install() {
    sys::SetFileCallHook(this);
    installed_ = true;
}

bool FaultInjector::UnderFolder(const char* path) const {
    if (path == nullptr)
        return false;
    const std::string full = Absolute(path);
    return full.size() > plan_.Folder.size() &&
           full.compare(0, plan_.Folder.size(), plan_.Folder) == 0 &&
           full[plan_.Folder.size()] == '/';
}

bool FaultInjector::Counted(const sys::FileCallInfo& info) const {
    if (info.Path != nullptr)
        return UnderFolder(info.Path) || UnderFolder(info.Path2);
    return fds_.count(info.Fd) != 0 || fds_.count(info.Fd2) != 0;
}

std::string FaultInjector::PathOf(const sys::FileCallInfo& info) const {
    for (const int fd : {info.Fd2, info.Fd}) { // copy_file_range: named by what it writes
        if (const auto found = fds_.find(fd); found != fds_.end())
            return found->second;
    }
    return {};
}

int FaultInjector::Before(const sys::FileCallInfo& info) {
    std::lock_guard lock(mutex_);
    if (!Counted(info))
        return 0;
    if (plan_.Unsupported == sys::FileCallName(info.Call))
        return EINVAL;
    ++count_;
    calls_.emplace_back(info.Call, info.Path != nullptr ? std::string(info.Path) : PathOf(info));
    if (plan_.LogFd >= 0)
        WriteLog(plan_.LogFd, count_, info, PathOf(info));
    if (count_ != plan_.At)
        return 0;
    if (plan_.Action == FaultAction::Kill)
        ::kill(::getpid(), SIGKILL);
    if (plan_.Action == FaultAction::Run)
        RunCommand(plan_.Command);
    if (plan_.Action == FaultAction::Fail) {
        failedCall_ = sys::FileCallName(info.Call);
        return plan_.Error;
    }
    return 0;
}

void FaultInjector::After(const sys::FileCallInfo& info, long result) {
    std::lock_guard lock(mutex_);
    if (info.Call == sys::FileCall::Open && result >= 0 && UnderFolder(info.Path))
        fds_[static_cast<int>(result)] =
            std::string(info.Path) + ((info.Flags & O_ACCMODE) == O_RDONLY ? "\tro" : "");
    else if (info.Call == sys::FileCall::Close)
        fds_.erase(info.Fd);
}

long FaultInjector::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

std::vector<std::pair<sys::FileCall, std::string>> FaultInjector::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::string FaultInjector::FailedCall() const {
    std::lock_guard lock(mutex_);
    return failedCall_;
}

} // namespace snipcase::faults
