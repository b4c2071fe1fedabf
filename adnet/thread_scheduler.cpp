#include "adnet/thread_scheduler.h"

#include <algorithm>

namespace adnet {

ThreadScheduler::ThreadScheduler(ClockMode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {
    thread_ = std::thread([this] { loop(); });
}

ThreadScheduler::~ThreadScheduler() {
    stop();
}

double ThreadScheduler::nowLocked() const {
    if (mode_ == ClockMode::Stepped) return stepped_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool ThreadScheduler::settledLocked() const {
    return stopping_ || (!busy_ && !queue_.dueBy(stepped_));
}

void ThreadScheduler::post(double delay, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        bool fromTask = mode_ == ClockMode::Stepped && busy_ && std::this_thread::get_id() == worker_;
        double base = fromTask ? runningDue_ : nowLocked();
        queue_.push(base + std::max(0.0, delay), std::move(task));
    }
    wake_.notify_one();
}

void ThreadScheduler::advanceTo(double seconds) {
    if (mode_ == ClockMode::Wall) return;
    std::unique_lock lock(mutex_);
    stepped_ = std::max(stepped_, seconds);
    // Most frames nothing is due: the thread sleeps on and the host does not wait for it. When it
    // is busy it looks at the queue again by itself once the task is done.
    if (settledLocked()) return;
    wake_.notify_one();
    settled_.wait(lock, [this] { return settledLocked(); });
}

void ThreadScheduler::stop() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.dropInto(dropped);
    }
    wake_.notify_one();
    settled_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    // The dropped tasks' captures go here, outside the lock.
}

void ThreadScheduler::loop() {
    std::unique_lock lock(mutex_);
    worker_ = std::this_thread::get_id();
    while (!stopping_) {
        if (queue_.dueBy(nowLocked())) {
            // A report handler that throws must not take the SDK's thread down with it.
            queue_.runEarliest(lock, busy_, runningDue_);
            continue;
        }
        settled_.notify_all();
        if (queue_.empty() || mode_ == ClockMode::Stepped)
            wake_.wait(lock);
        else
            wake_.wait_until(lock, start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(queue_.earliest())));
    }
}

}  // namespace adnet
