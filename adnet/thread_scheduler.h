#pragma once
// The SDK's own thread: tasks wait in time order until their network time has come.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "adnet/scheduler.h"
#include "adnet/task_queue.h"

namespace adnet {

class ThreadScheduler : public Scheduler {
public:
    explicit ThreadScheduler(ClockMode mode);
    ~ThreadScheduler() override;
    ThreadScheduler(const ThreadScheduler&) = delete;
    ThreadScheduler& operator=(const ThreadScheduler&) = delete;

    void post(double delay, std::function<void()> task) override;
    void advanceTo(double seconds) override;
    void stop() override;

private:
    void loop();
    double nowLocked() const;
    bool settledLocked() const;

    const ClockMode mode_;
    const std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;     // the thread: new work, a clock step, or stop
    std::condition_variable settled_;  // the host: nothing due is left
    TaskQueue queue_;
    double stepped_ = 0;
    // Stepped: the network time of the task running now, the base for what it posts, so a chain of
    // tasks keeps its own timing however late the host steps.
    double runningDue_ = 0;
    std::thread::id worker_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // started last, once everything above stands
};

}  // namespace adnet
