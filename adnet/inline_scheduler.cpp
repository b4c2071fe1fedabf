#include "adnet/inline_scheduler.h"

#include <algorithm>

namespace adnet {

namespace {
bool later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

void InlineScheduler::post(double delay, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    queue_.push_back({(running_ ? runningDue_ : now_) + std::max(0.0, delay), nextSeq_++, std::move(task)});
    std::push_heap(queue_.begin(), queue_.end(), later<Task, Task>);
}

void InlineScheduler::advanceTo(double seconds) {
    std::unique_lock lock(mutex_);
    now_ = std::max(now_, seconds);
    // A task may post more work due now: it runs in this same call.
    while (!stopped_ && !queue_.empty() && queue_.front().due <= now_) {
        std::pop_heap(queue_.begin(), queue_.end(), later<Task, Task>);
        Task task = std::move(queue_.back());
        queue_.pop_back();
        running_ = true;
        runningDue_ = task.due;
        lock.unlock();
        try {
            task.run();
        } catch (...) {
        }
        task.run = nullptr;
        lock.lock();
        running_ = false;
    }
}

void InlineScheduler::stop() {
    std::vector<Task> dropped;
    std::lock_guard lock(mutex_);
    stopped_ = true;
    dropped.swap(queue_);
}

}  // namespace adnet
