#pragma once
// Where the SDK does its work: a thread of its own on a phone or a desktop, timer callbacks driven
// by the host's frames where there are no threads (a browser). Network time follows the host's
// clock: wall time, or the host's fixed steps so that every run sees the same adverts at the same
// moment.

#include <functional>

namespace adnet {

enum class ClockMode { Wall, Stepped };

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `task` on the SDK's context after `delay` seconds of network time. Any thread may post;
    // tasks due at the same moment run in the order they were posted.
    virtual void post(double delay, std::function<void()> task) = 0;
    // The host's clock reading in seconds, once a frame. A stepped clock moves only here and returns
    // once every task due by then has run; a wall clock ignores it.
    virtual void advanceTo(double seconds) = 0;
    // Drops what has not run and returns once nothing runs any more; later posts are ignored.
    virtual void stop() = 0;
};

}  // namespace adnet
