#pragma once
// The SDK's work without threads (a browser build): tasks run inside the host's once-a-frame
// advanceTo, on the host's own thread, when their network time has come.

#include <cstdint>
#include <mutex>
#include <vector>

#include "adnet/scheduler.h"
#include "adnet/task_queue.h"

namespace adnet {

class InlineScheduler : public Scheduler {
public:
    void post(double delay, std::function<void()> task) override;
    void advanceTo(double seconds) override;
    void stop() override;

private:
    std::mutex mutex_;
    TaskQueue queue_;
    double now_ = 0;
    bool running_ = false;
    double runningDue_ = 0;  // what a running task posts counts from its own time
    bool stopped_ = false;
};

}  // namespace adnet
