#pragma once
// The SDK's work without threads (a browser build): tasks run inside the host's once-a-frame
// advanceTo, on the host's own thread, when their network time has come.

#include <cstdint>
#include <mutex>
#include <vector>

#include "adnet/scheduler.h"

namespace adnet {

class InlineScheduler : public Scheduler {
public:
    void post(double delay, std::function<void()> task) override;
    void advanceTo(double seconds) override;
    void stop() override;

private:
    struct Task {
        double due;
        uint64_t seq;
        std::function<void()> run;
    };
    std::mutex mutex_;
    std::vector<Task> queue_;  // a heap, earliest first
    double now_ = 0;
    bool running_ = false;
    double runningDue_ = 0;  // what a running task posts counts from its own time
    uint64_t nextSeq_ = 0;
    bool stopped_ = false;
};

}  // namespace adnet
