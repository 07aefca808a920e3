#pragma once

// Waiting for the memo list's scans in window tests: Settle lets a scan run to its end, and
// TScanGate holds scans at their start for as long as a test needs them running.

#include "ui/report/TReportForm.h"
#include "ui/report/TScanTask.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace snipcase::test {

// Lets the scan a window started (a load or a search, on its worker) run to its end and the
// window take its result, and handles what that posted.
inline void Settle(const TReportForm& form) {
    const QDeadlineTimer deadline(20000);
    while (form.ScanRunning() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

// Holds every scan of a window at its first progress report (its file open and locked) until
// Release, or until the scan is stopped: a scan that is "still running" for as long as a test
// needs, without a large file or a sleep in the test.
class TScanGate final {
public:
    explicit TScanGate(TScanTask& task) : state_(std::make_shared<State>()) {
        task.AtFirstProgress = [state = state_](const std::atomic<bool>& stop) {
            state->Reached = true;
            while (!state->Released && !stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    // Processes events until a scan waits at the gate; false when none came.
    bool WaitReached() {
        const QDeadlineTimer deadline(20000);
        while (!state_->Reached && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return state_->Reached;
    }
    void Release() { state_->Released = true; }

private:
    struct State {
        std::atomic<bool> Reached{false};
        std::atomic<bool> Released{false};
    };
    std::shared_ptr<State> state_;
};

} // namespace snipcase::test
