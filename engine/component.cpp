/*
 * Carries the enabled state and delayed calls that components share. Both go through the world,
 * reached by way of the object, so they need a component already attached to one.
 */
#include "engine/component.h"

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

const std::string& Component::unnamed() {
    static const std::string none;
    return none;
}

World& Component::world() const {
    return object_->world();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    // Set before notifying, so hooks run from there already see the new state.
    enabled_ = on;
    if (on)
        world().notifyEnabled(this);
    else
        world().notifyDisabled(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

uint64_t Component::invoke(std::function<void()> call, float delay) {
    World& w = world();
    ownsTimers_ = true;
    // Timers take an absolute due time: a delay of 2 at time 10 is due at 12. The weak pointer
    // keeps a pending call from prolonging the component's life.
    return w.timers().add(w.time().time + delay, 0, Clock::Game, std::move(call), weak_from_this(), true);
}

uint64_t Component::invokeRepeating(std::function<void()> call, float delay, float period) {
    World& w = world();
    ownsTimers_ = true;
    // A period of zero would fire forever within one frame; a frame is the shortest sensible period.
    if (period <= 0) period = 1e-3f;
    return w.timers().add(w.time().time + delay, period, Clock::Game, std::move(call), weak_from_this(),
                          true);
}

void Component::cancelInvokes() {
    world().timers().cancelOwnedBy(this);
}

}  // namespace engine
