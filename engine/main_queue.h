#pragma once
// Work handed to the main thread by other threads (the advertising SDK's reports). The frame loop
// drains it once per frame, so the game's own state is touched by the main thread only.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    // Runs everything posted so far, in order; work posted meanwhile waits for the next frame.
    template <class Runner>
    void drain(Runner&& run) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(queue_);
        }
        for (auto& w : batch) run(w);
    }
    size_t pending() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
