#pragma once
// Delayed calls, once or repeating, in game time (scaled) or real time (unscaled). A call may be
// bound to an owner; it is dropped once the owner is gone.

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
    // Repeat until nothing more is due this frame; a long frame may fire a repeating call twice.
    for (int guard = 0; guard < 64; ++guard) {
        int best = -1;
        for (int i = 0; i < int(timers_.size()); ++i) {
            const Timer& t = timers_[i];
            if (t.cancelled) continue;
            double now = t.clock == Clock::Game ? gameNow : realNow;
            if (t.due > now + 1e-9) continue;
            if (best < 0 || t.due < timers_[best].due ||
                (t.due == timers_[best].due && t.id < timers_[best].id))
                best = i;
        }
        if (best < 0) break;
        Timer& t = timers_[best];
        if (t.owned && t.owner.expired()) {
            t.cancelled = true;
            continue;
        }
        auto call = t.call;
        if (t.period > 0)
            t.due += t.period;
        else
            t.cancelled = true;
        run(call);
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled || (t.owned && t.owner.expired()); });
}

}  // namespace engine
