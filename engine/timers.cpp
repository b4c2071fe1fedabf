/*
 * Stores timers in reusable slots and orders them through heap entries that refer to a slot by
 * index and id. Cancelling only marks a timer; its slot is freed when its entry comes up or when
 * the waiting queues are rebuilt.
 */
#include "engine/timers.h"

namespace engine {

uint64_t Timers::add(double due, float period, Clock clock, std::function<void()> call,
                     std::weak_ptr<void> owner, bool owned) {
    uint64_t id = nextId_++;
    const void* key = owned ? owner.lock().get() : nullptr;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        // A slot is reused but an id is not, so an entry can be checked against the timer now in
        // its slot.
        slots_[slot] = {id, due, period, clock, std::move(call), std::move(owner), key, owned};
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back({id, due, period, clock, std::move(call), std::move(owner), key, owned});
    }
    push(waiting(clock), {due, id, slot});
    return id;
}

void Timers::cancel(uint64_t id) {
    for (auto& t : slots_)
        if (t.id == id && !t.cancelled) {
            t.cancelled = true;
            ++cancels_;
        }
}

void Timers::cancelOwnedBy(const void* owner) {
    for (auto& t : slots_)
        if (t.id != 0 && t.owned && !t.cancelled && (t.ownerKey == owner || t.owner.expired())) {
            t.cancelled = true;
            ++cancels_;
        }
}

size_t Timers::pending() const {
    size_t n = 0;
    for (const auto& t : slots_)
        if (t.id != 0 && !t.cancelled && !(t.owned && t.owner.expired())) ++n;
    return n;
}

void Timers::release(uint32_t slot) {
    Timer& t = slots_[slot];
    t.id = 0;
    t.call = nullptr;
    t.owner.reset();
    free_.push_back(slot);
}

void Timers::sweepCancelled() {
    constexpr size_t kFewCancels = 64;
    // With 64 cancels, 128 waiting entries are rebuilt but 129 are left alone. This must run while
    // `due_` is empty, as at the start of `advance`, or timers in it would be queued twice.
    if (cancels_ < kFewCancels || 2 * cancels_ < waitingGame_.size() + waitingReal_.size()) return;
    cancels_ = 0;
    waitingGame_.clear();
    waitingReal_.clear();
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
        const Timer& t = slots_[slot];
        if (t.id == 0) continue;
        if (t.cancelled)
            release(slot);
        else
            waiting(t.clock).push_back({t.due, t.id, slot});
    }
    std::make_heap(waitingGame_.begin(), waitingGame_.end(), std::greater<>{});
    std::make_heap(waitingReal_.begin(), waitingReal_.end(), std::greater<>{});
}

}  // namespace engine
