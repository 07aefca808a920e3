#include "ui/report/TScanTask.h"

#include <QMetaObject>

#include <algorithm>

namespace snipcase {

TScanTask::~TScanTask() {
    Stop();
}

void TScanTask::Launch(std::function<void(const ScanProgress&)> work, std::function<void()> done) {
    Stop();
    stop_.store(false, std::memory_order_relaxed);
    ResetProgress();
    const std::uint64_t run = ++run_;
    end_ = std::move(done);
    thread_ = std::thread([this, run, work = std::move(work), gate = AtFirstProgress] {
        bool first = true;
        const ScanProgress progress = [this, &first, &gate](std::int64_t done, std::int64_t total) {
            if (std::exchange(first, false) && gate)
                gate(stop_);
            done_.store(done, std::memory_order_relaxed);
            total_.store(total, std::memory_order_relaxed);
            return !stop_.load(std::memory_order_relaxed);
        };
        work(progress);
        // Posted to this object: if it is destroyed first, its destructor has joined this
        // thread and the posted call is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, run] { Finished(run); }, Qt::QueuedConnection);
    });
}

void TScanTask::Finished(std::uint64_t run) {
    if (run != run_ || !thread_.joinable())
        return; // a task stopped before its end arrived
    thread_.join();
    ResetProgress();
    std::function<void()> end = std::exchange(end_, {});
    if (end)
        end();
}

void TScanTask::Stop() noexcept {
    if (!thread_.joinable())
        return;
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
    ResetProgress();
    end_ = {};
    ++run_;
}

void TScanTask::ResetProgress() noexcept {
    done_.store(0, std::memory_order_relaxed);
    total_.store(0, std::memory_order_relaxed);
}

int TScanTask::Percent() const noexcept {
    const std::int64_t total = total_.load(std::memory_order_relaxed);
    const std::int64_t done = done_.load(std::memory_order_relaxed);
    if (total <= 0)
        return 0;
    return static_cast<int>(std::min<std::int64_t>(100, done * 100 / total));
}

} // namespace snipcase
