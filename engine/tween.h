#pragma once
// Value tweens over real (unscaled) time: floats, vectors and rotations, several at once on one
// target, each with an easing and an optional completion call.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {

class SceneObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
float applyEase(Ease ease, float t);

class Tweens {
public:
    // The general tween: `apply` gets the eased progress from 0 to 1, every frame until done.
    uint64_t add(float duration, Ease ease, std::function<void(float)> apply, std::weak_ptr<void> owner = {},
                 std::function<void()> onComplete = {});

    uint64_t moveTo(SceneObject& object, const Vec3& worldTarget, float duration, Ease ease = Ease::OutQuad);
    uint64_t moveLocalTo(SceneObject& object, const Vec3& localTarget, float duration,
                         Ease ease = Ease::OutQuad);
    // To local Euler angles (degrees), turning the shortest way.
    uint64_t rotateLocalTo(SceneObject& object, const Vec3& eulerTarget, float duration,
                           Ease ease = Ease::OutQuad);
    uint64_t scaleTo(SceneObject& object, const Vec3& target, float duration, Ease ease = Ease::OutQuad);
    uint64_t floatTo(std::function<float()> get, std::function<void(float)> set, float target, float duration,
                     Ease ease = Ease::OutQuad, std::weak_ptr<void> owner = {});

    void kill(uint64_t id);
    size_t active() const { return tweens_.size(); }
    void advance(float realSeconds);

private:
    struct Tween {
        uint64_t id;
        float duration, elapsed = 0;
        Ease ease;
        std::function<void(float)> apply;
        std::weak_ptr<void> owner;
        bool owned;
        std::function<void()> onComplete;
        bool dead = false;
    };
    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
