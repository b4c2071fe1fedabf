#pragma once
// The kit's tweens and delayed calls, in game time (scaled, like the game's logic), each owned by a
// node: once the node is disposed they never run again. The default easing is quadratic ease-out.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween.h"

namespace uikit {

class Object;

class Tweener {
public:
    // A value from `from` to `to` over `duration` seconds; `onUpdate` gets the current value every
    // frame (the last one exactly `to`), then `onComplete` runs once.
    uint64_t to(const Object& owner, float from, float to, float duration,
                std::function<void(float)> onUpdate, std::function<void()> onComplete = {},
                engine::Ease ease = engine::Ease::OutQuad);
    // Moves a node from where it is to (x, y) in its parent's space.
    uint64_t moveTo(Object& node, float x, float y, float duration,
                    engine::Ease ease = engine::Ease::OutQuad);
    // A call after `seconds` of game time.
    uint64_t delayedCall(const Object& owner, float seconds, std::function<void()> call);

    void kill(uint64_t id);
    size_t active() const;
    // Kit internals: run by the stage once per frame.
    void advance(float seconds);

private:
    struct Entry {
        uint64_t id;
        std::weak_ptr<const void> owner;
        float duration, elapsed = 0;
        float from = 0, to = 0;
        engine::Ease ease = engine::Ease::OutQuad;
        std::function<void(float)> update;
        std::function<void()> complete;
        bool dead = false;
    };
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace uikit
