#include "engine/timers.h"

namespace engine {

uint64_t Timers::add(double due, float period, Clock clock, std::function<void()> call,
                     std::weak_ptr<void> owner, bool owned) {
    uint64_t id = nextId_++;
    timers_.push_back({id, due, period, clock, std::move(call), std::move(owner), owned});
    return id;
}

void Timers::cancel(uint64_t id) {
    for (auto& t : timers_)
        if (t.id == id) t.cancelled = true;
}

void Timers::cancelOwnedBy(const void* owner) {
    for (auto& t : timers_)
        if (t.owned) {
            auto locked = t.owner.lock();
            if (!locked || locked.get() == owner) t.cancelled = true;
        }
}

size_t Timers::pending() const {
    size_t n = 0;
    for (const auto& t : timers_)
        if (!t.cancelled) ++n;
    return n;
}

}  // namespace engine
