#pragma once

// One scan of the memo list's category file (a load or a search) on a thread of its own, so
// that the window keeps painting and can stop it. The work gets a progress hook (bytes done of
// total, ScanProgress) and must take everything it reads as copies: the thread shares nothing
// with the window but the stop flag and the two progress counters, all atomic. When the work
// has returned and its thread is joined, done runs on the window's thread with the result.
//
//     task.Start<ScanResult>([file](const ScanProgress& p) { return ScanCategoryFile(file, p); },
//                            [this](auto take) { Adopt(take()); });
//
// take() hands over the result, or throws what the work threw. One task at a time: Start
// stops a task still running first (its done never runs). The destructor stops and joins too,
// so a window may be closed while a scan runs.

#include "core/store/CategoryScanner.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace snipcase {

class TScanTask final : public QObject {
    Q_OBJECT

public:
    explicit TScanTask(QObject* parent = nullptr) : QObject(parent) {}
    ~TScanTask() override;

    TScanTask(const TScanTask&) = delete;
    TScanTask& operator=(const TScanTask&) = delete;

    template <typename Result, typename Work, typename Done> void Start(Work work, Done done) {
        auto output = std::make_shared<Output<Result>>();
        Launch(
            [work = std::move(work), output](const ScanProgress& progress) mutable {
                try {
                    output->Value.emplace(work(progress));
                } catch (...) {
                    output->Error = std::current_exception();
                }
            },
            [output, done = std::move(done)]() mutable {
                done([output]() -> Result {
                    if (output->Error)
                        std::rethrow_exception(output->Error);
                    return std::move(*output->Value);
                });
            });
    }

    bool Running() const noexcept { return thread_.joinable(); }
    // Asks the work to stop at its next progress report; done still runs, with what the work
    // returned when it stopped.
    void Cancel() noexcept { stop_.store(true, std::memory_order_relaxed); }
    bool CancelRequested() const noexcept { return stop_.load(std::memory_order_relaxed); }
    // Stops the work and waits for its thread; done does not run. Nothing without a task.
    void Stop() noexcept;
    // How far the work got by its last report: 0..100.
    int Percent() const noexcept;

    // Test seam: runs on the worker at the work's first progress report (the file is open and
    // locked then), once per task, before the scan goes on. A test that needs a scan still
    // running blocks here until it lets the scan go or stopRequested turns true.
    std::function<void(const std::atomic<bool>& stopRequested)> AtFirstProgress;

private:
    template <typename Result> struct Output {
        std::optional<Result> Value;
        std::exception_ptr Error;
    };

    void Launch(std::function<void(const ScanProgress&)> work, std::function<void()> done);
    void Finished(std::uint64_t run);
    // A new task counts from 0; the counters are written by the worker only while it runs.
    void ResetProgress() noexcept;

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
    std::uint64_t run_ = 0;     // the task whose end is awaited; older ends are ignored
    std::function<void()> end_; // runs done with the result, on this object's thread
};

} // namespace snipcase
