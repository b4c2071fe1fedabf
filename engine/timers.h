#pragma once
// Delayed calls, once or repeating, in game time (scaled) or real time (unscaled). A call may be
// bound to an owner; it is dropped once the owner is gone.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class Clock { Game, Real };

class Timers {
public:
    uint64_t add(double due, float period, Clock clock, std::function<void()> call,
                 std::weak_ptr<void> owner = {}, bool owned = false);
    void cancel(uint64_t id);
    void cancelOwnedBy(const void* owner);
    // Runs every call that is due at the given clock readings, earliest first.
    template <class Runner>
    void advance(double gameNow, double realNow, Runner&& run);
    size_t pending() const;

private:
    struct Timer {
        uint64_t id;  // 0: a free slot
        double due;
        float period;  // 0: once
        Clock clock;
        std::function<void()> call;
        std::weak_ptr<void> owner;
        const void* ownerKey;  // what owner pointed at when the call was made
        bool owned;
        bool cancelled = false;
    };
    // A timer's place in a queue, earliest first (ties by the order they were made). Every timer
    // in a slot has exactly one entry, in the waiting queue of its clock or in the frame's queue
    // while it is due; a cancelled one keeps its entry until that comes up (or the queues are made
    // again), and its slot is let go of then.
    struct Entry {
        double due;
        uint64_t id;
        uint32_t slot;
        bool operator>(const Entry& o) const { return due > o.due || (due == o.due && id > o.id); }
    };
    using Queue = std::vector<Entry>;  // a heap with the earliest on top
    static void push(Queue& q, const Entry& e) {
        q.push_back(e);
        std::push_heap(q.begin(), q.end(), std::greater<>{});
    }
    static Entry pop(Queue& q) {
        std::pop_heap(q.begin(), q.end(), std::greater<>{});
        Entry e = q.back();
        q.pop_back();
        return e;
    }
    Queue& waiting(Clock clock) { return clock == Clock::Game ? waitingGame_ : waitingReal_; }
    void release(uint32_t slot);
    // Makes the waiting queues again from the slots once many of their entries are cancelled ones.
    void sweepCancelled();

    std::vector<Timer> slots_;
    std::vector<uint32_t> free_;
    Queue waitingGame_, waitingReal_, due_;
    std::vector<uint32_t> released_;  // let go of at the end of the frame's calls
    size_t cancels_ = 0;              // since the queues were last made
    uint64_t nextId_ = 1;
};

template <class Runner>
void Timers::advance(double gameNow, double realNow, Runner&& run) {
    sweepCancelled();
    // Every call due at the start of the frame runs, earliest first (ties by the order they were
    // made). A call that makes another due call, or a repeating call due again within a long frame,
    // runs in the same frame too, but only `kExtraCalls` times beyond those: a call that keeps
    // scheduling itself cannot hold the frame forever.
    constexpr int kExtraCalls = 64;
    // Only the tops of the waiting queues are looked at: a timer not yet due costs nothing.
    auto takeDue = [&](Queue& from, double now) {
        while (!from.empty() && from.front().due <= now + 1e-9) {
            const Entry e = pop(from);
            const Timer& t = slots_[e.slot];
            if (t.id != e.id) continue;
            if (t.cancelled)
                released_.push_back(e.slot);
            else
                push(due_, e);
        }
    };
    takeDue(waitingGame_, gameNow);
    takeDue(waitingReal_, realNow);
    long budget = long(due_.size()) + kExtraCalls;
    while (!due_.empty() && budget > 0) {
        const Entry e = pop(due_);
        Timer& t = slots_[e.slot];
        if (t.cancelled || (t.owned && t.owner.expired())) {  // cancelled by an earlier call of this frame
            t.cancelled = true;
            released_.push_back(e.slot);
            continue;
        }
        --budget;
        auto call = t.call;
        if (t.period > 0)
            t.due += t.period;
        else
            t.cancelled = true;
        const Entry next{t.due, t.id, e.slot};
        const bool again = next.due <= (t.clock == Clock::Game ? gameNow : realNow) + 1e-9;
        const Clock clock = t.clock;
        run(call);  // may add timers (slots_ may move) or cancel any
        if (slots_[e.slot].cancelled)
            released_.push_back(e.slot);
        else if (again)
            push(due_, next);
        else
            push(waiting(clock), next);
        // Calls made by that one and already due.
        takeDue(waitingGame_, gameNow);
        takeDue(waitingReal_, realNow);
    }
    // Out of budget: what is still due waits for the next frame.
    while (!due_.empty()) {
        const Entry e = pop(due_);
        push(waiting(slots_[e.slot].clock), e);
    }
    for (uint32_t slot : released_) release(slot);
    released_.clear();
}

}  // namespace engine
