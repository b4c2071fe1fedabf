#pragma once
// The schedulers' shared queue: tasks in network-time order (ties in the order posted), and the one
// way a task is taken out and run, with the lock let go while it runs.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace adnet {

class TaskQueue {
public:
    void push(double due, std::function<void()> task) {
        tasks_.push_back({due, nextSeq_++, std::move(task)});
        std::push_heap(tasks_.begin(), tasks_.end(), later);
    }
    bool empty() const { return tasks_.empty(); }
    double earliest() const { return tasks_.front().due; }
    bool dueBy(double now) const { return !tasks_.empty() && tasks_.front().due <= now; }
    // The tasks go, their captures with them, into `out` (to be freed outside the lock).
    void dropInto(std::vector<std::function<void()>>& out) {
        for (auto& t : tasks_) out.push_back(std::move(t.run));
        tasks_.clear();
    }

    // Runs the earliest task with `lock` released. While it runs, `running` is true and
    // `runningDue` holds its network time (what it posts counts from there). A task that throws
    // must not take the caller's thread down: the throw ends there.
    void runEarliest(std::unique_lock<std::mutex>& lock, bool& running, double& runningDue) {
        std::pop_heap(tasks_.begin(), tasks_.end(), later);
        Task task = std::move(tasks_.back());
        tasks_.pop_back();
        running = true;
        runningDue = task.due;
        lock.unlock();
        try {
            task.run();
        } catch (...) {
        }
        task.run = nullptr;  // its captures are freed before the lock is taken again
        lock.lock();
        running = false;
    }

private:
    struct Task {
        double due;
        uint64_t seq;
        std::function<void()> run;
    };
    static bool later(const Task& a, const Task& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

    std::vector<Task> tasks_;  // a heap, earliest first
    uint64_t nextSeq_ = 0;
};

}  // namespace adnet
