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
        uint64_t id;
        double due;
        float period;  // 0: once
        Clock clock;
        std::function<void()> call;
        std::weak_ptr<void> owner;
        bool owned;
        bool cancelled = false;
    };
    std::vector<Timer> timers_;
    uint64_t nextId_ = 1;
};

template <class Runner>
void Timers::advance(double gameNow, double realNow, Runner&& run) {
    auto isDue = [&](const Timer& t) {
        return !t.cancelled && t.due <= (t.clock == Clock::Game ? gameNow : realNow) + 1e-9;
    };
    // Every call due at the start of the frame runs, earliest first (ties by the order they were
    // made). A call that makes another due call, or a repeating call due again within a long frame,
    // runs in the same frame too, but only `kExtraCalls` times beyond those: a call that keeps
    // scheduling itself cannot hold the frame forever.
    constexpr int kExtraCalls = 64;
    struct Due {
        double due;
        uint64_t id;
        size_t index;
        bool operator>(const Due& o) const { return due > o.due || (due == o.due && id > o.id); }
    };
    std::vector<Due> heap;
    for (size_t i = 0; i < timers_.size(); ++i)
        if (isDue(timers_[i])) heap.push_back({timers_[i].due, timers_[i].id, i});
    std::make_heap(heap.begin(), heap.end(), std::greater<>{});
    size_t seen = timers_.size();
    long budget = long(heap.size()) + kExtraCalls;
    while (!heap.empty() && budget > 0) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
        const size_t index = heap.back().index;
        heap.pop_back();
        Timer& t = timers_[index];
        if (t.cancelled) continue;  // cancelled by an earlier call of this frame
        if (t.owned && t.owner.expired()) {
            t.cancelled = true;
            continue;
        }
        --budget;
        auto call = t.call;
        if (t.period > 0)
            t.due += t.period;
        else
            t.cancelled = true;
        const bool again = isDue(t);
        const Due next{t.due, t.id, index};
        run(call);  // may add timers (timers_ may move) or cancel any
        if (again && !timers_[index].cancelled) {
            heap.push_back(next);
            std::push_heap(heap.begin(), heap.end(), std::greater<>{});
        }
        for (; seen < timers_.size(); ++seen)
            if (isDue(timers_[seen])) {
                heap.push_back({timers_[seen].due, timers_[seen].id, seen});
                std::push_heap(heap.begin(), heap.end(), std::greater<>{});
            }
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled || (t.owned && t.owner.expired()); });
}

}  // namespace engine
