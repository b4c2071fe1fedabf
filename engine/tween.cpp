/*
 * Moves values over time by calling a function with an eased progress on each advance. The helpers
 * for objects and floats capture the start value and hand such a function to `add`; `advance` then
 * steps the tweens and drops those that are finished, killed or have lost their owner. Dead tweens
 * are only marked until the end of a pass, so indexes hold while callbacks run.
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5, where both formulas give 0.5.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Overshoots before settling: t = 0.5 already gives about 1.09, so a setter must
            // accept values beyond its target.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

uint64_t Tweens::add(float duration, Ease ease, std::function<void(float)> apply, std::weak_ptr<void> owner,
                     std::function<void()> onComplete) {
    // A tween without a live owner at this point counts as unowned and runs until it finishes or
    // is killed.
    bool owned = !owner.expired();
    uint64_t id = nextId_++;
    tweens_.push_back({id, std::max(duration, 0.0f), 0, ease, std::move(apply), std::move(owner), owned,
                       std::move(onComplete)});
    return id;
}

namespace {
// A vector tween on one object: from its value now to `target`, written through `set`.
template <class Set>
std::function<void(float)> lerpVec(SceneObject& o, Vec3 from, Vec3 target, Set set) {
    // The function keeps a bare pointer, so the tween must be added with the object as its owner,
    // as the callers here do.
    SceneObject* raw = &o;
    return [raw, from, target, set](float k) { (raw->*set)(Vec3::lerp(from, target, k)); };
}
}  // namespace

uint64_t Tweens::moveTo(SceneObject& o, const Vec3& target, float duration, Ease ease) {
    return add(duration, ease, lerpVec(o, o.position(), target, &SceneObject::setPosition),
               o.weak_from_this());
}

uint64_t Tweens::moveLocalTo(SceneObject& o, const Vec3& target, float duration, Ease ease) {
    return add(duration, ease, lerpVec(o, o.localPosition(), target, &SceneObject::setLocalPosition),
               o.weak_from_this());
}

uint64_t Tweens::rotateLocalTo(SceneObject& o, const Vec3& euler, float duration, Ease ease) {
    Quat from = o.localRotation();
    Quat to = Quat::euler(euler);
    SceneObject* raw = &o;
    return add(
        duration, ease, [raw, from, to](float k) { raw->setLocalRotation(Quat::slerp(from, to, k)); },
        o.weak_from_this());
}

uint64_t Tweens::scaleTo(SceneObject& o, const Vec3& target, float duration, Ease ease) {
    return add(duration, ease, lerpVec(o, o.localScale(), target, &SceneObject::setLocalScale),
               o.weak_from_this());
}

uint64_t Tweens::floatTo(std::function<float()> get, std::function<void(float)> set, float target,
                         float duration, Ease ease, std::weak_ptr<void> owner) {
    // Read once, when the tween is added; later changes to the value do not shift its start.
    float from = get();
    return add(
        duration, ease, [set = std::move(set), from, target](float k) { set(from + (target - from) * k); },
        std::move(owner));
}

// A tween killed before it finishes never calls its `onComplete`.
void Tweens::kill(uint64_t id) {
    for (auto& t : tweens_)
        if (t.id == id) t.dead = true;
}

void Tweens::advance(float realSeconds) {
    // Tweens started by a completion call begin next frame.
    size_t n = tweens_.size();
    std::vector<std::function<void()>> completions;
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.dead) continue;
        if (t.owned && t.owner.expired()) {
            t.dead = true;
            continue;
        }
        t.elapsed += realSeconds;
        // A zero duration finishes on its first advance and avoids the division. With duration 2
        // and 0.5 elapsed, k is 0.25, which OutQuad turns into 0.4375.
        float k = t.duration <= 0 ? 1.0f : std::min(t.elapsed / t.duration, 1.0f);
        // Called through a copy, because the function may add tweens and so move the storage `t`
        // refers to.
        auto apply = t.apply;
        bool done = k >= 1.0f;
        if (done) {
            t.dead = true;
            if (t.onComplete) completions.push_back(t.onComplete);
        }
        // The last step passes exactly 1, whatever the ease.
        apply(done ? 1.0f : applyEase(t.ease, k));
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
    // Run after the erase, so completion calls may add or kill tweens without disturbing the pass.
    for (auto& c : completions) c();
}

}  // namespace engine
