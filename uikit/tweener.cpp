/*
 * Holds timed entries and moves them along by game time, handing eased values to the update call
 * and running the complete call at the end. An entry knows its owner by a weak token, so it falls
 * silent once that expires. Callbacks may add or kill entries during advance, so kill just sets a
 * flag and the flagged entries are erased after the loop.
 */
#include "uikit/tweener.h"

#include <algorithm>

#include "uikit/object.h"

namespace uikit {

uint64_t Tweener::to(const Object& owner, float from, float to, float duration,
                     std::function<void(float)> onUpdate, std::function<void()> onComplete,
                     engine::Ease ease) {
    Entry e;
    e.id = nextId_++;
    e.owner = owner.aliveToken();
    e.duration = std::max(0.0f, duration);
    e.from = from;
    e.to = to;
    e.ease = ease;
    e.update = std::move(onUpdate);
    e.complete = std::move(onComplete);
    // The id is still handed out; killing it later matches no entry and does nothing.
    if (e.owner.expired()) return e.id;  // a disposed node starts nothing
    entries_.push_back(std::move(e));
    return entries_.back().id;
}

uint64_t Tweener::moveTo(Object& node, float x, float y, float duration, engine::Ease ease) {
    const float x0 = node.x(), y0 = node.y();
    Object* n = &node;  // the tween dies with the node, so the pointer never outlives it
    return to(
        node, 0, 1, duration,
        [n, x0, y0, x, y](float t) { n->setPosition(x0 + (x - x0) * t, y0 + (y - y0) * t); }, {}, ease);
}

uint64_t Tweener::delayedCall(const Object& owner, float seconds, std::function<void()> call) {
    // Without an update call just the clock matters. Zero seconds means the next advance, not an
    // immediate call.
    return to(owner, 0, 0, seconds, {}, std::move(call), engine::Ease::Linear);
}

void Tweener::kill(uint64_t id) {
    for (Entry& e : entries_)
        if (e.id == id) e.dead = true;
}

size_t Tweener::active() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return !e.dead && !e.owner.expired(); }));
}

void Tweener::advance(float seconds) {
    // Entries added by a callback join the next frame; indices stay valid while the vector grows.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].dead) continue;
        if (entries_[i].owner.expired()) {
            entries_[i].dead = true;
            continue;
        }
        entries_[i].elapsed += seconds;
        // A duration of zero is finished at its first advance; 0.1 seconds into 0.4 gives t =
        // 0.25.
        const float t =
            entries_[i].duration > 0 ? std::min(1.0f, entries_[i].elapsed / entries_[i].duration) : 1.0f;
        const bool done = t >= 1.0f;
        if (entries_[i].update) {
            const float k = done ? 1.0f : engine::applyEase(entries_[i].ease, t);
            // Called through a copy, because the callback may add a tween and make entries_
            // reallocate, which would move the function while it runs.
            auto update = entries_[i].update;
            update(entries_[i].from + (entries_[i].to - entries_[i].from) * k);
        }
        // The update may have killed this very tween, in which case its completion is skipped.
        if (!done || entries_[i].dead) continue;
        entries_[i].dead = true;
        // The owner is tested again because the update call may have disposed it.
        if (entries_[i].complete && !entries_[i].owner.expired()) {
            auto complete = std::move(entries_[i].complete);
            complete();
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace uikit
