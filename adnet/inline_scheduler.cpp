#include "adnet/inline_scheduler.h"

#include <algorithm>

namespace adnet {

void InlineScheduler::post(double delay, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    queue_.push((running_ ? runningDue_ : now_) + std::max(0.0, delay), std::move(task));
}

void InlineScheduler::advanceTo(double seconds) {
    std::unique_lock lock(mutex_);
    now_ = std::max(now_, seconds);
    // A task may post more work due now: it runs in this same call.
    while (!stopped_ && queue_.dueBy(now_)) queue_.runEarliest(lock, running_, runningDue_);
}

void InlineScheduler::stop() {
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    stopped_ = true;
    queue_.dropInto(dropped);
}

}  // namespace adnet
