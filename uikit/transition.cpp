/*
 * Plays keyframe tracks by writing interpolated values straight onto the owner component or its
 * children. play resets the state of each track and registers with the stage; advance then moves
 * the clock and calls applyAt, which works out the tracks already due at that time. started_ and
 * startValues_ run parallel to tracks_ and get their size in play, so applyAt must not run before
 * it. Targets are looked up again at each application instead of being held as pointers.
 */
#include "uikit/transition.h"

#include <algorithm>

#include "uikit/component.h"
#include "uikit/stage.h"

namespace uikit {

Transition::Transition(std::string name, std::vector<TransitionTrack> tracks)
    : name_(std::move(name)), tracks_(std::move(tracks)) {}

float Transition::length() const {
    float end = 0;
    for (const auto& t : tracks_) end = std::max(end, t.time + t.duration);
    return end;
}

// Null without an owner or when the path finds no child. Both callers then skip that track, so a
// missing child does not hold up the others.
Object* Transition::targetOf(const TransitionTrack& track) const {
    if (!owner_) return nullptr;
    if (track.target.empty()) return owner_;
    return owner_->childByPath(track.target).get();
}

namespace {

std::vector<float> valuesOf(const Object& o, TransitionProperty p) {
    switch (p) {
        case TransitionProperty::Position:
            return {o.x(), o.y()};
        case TransitionProperty::Scale:
            return {o.scale().x, o.scale().y};
        case TransitionProperty::Rotation:
            return {o.rotation()};
        case TransitionProperty::Alpha:
            return {o.alpha()};
        case TransitionProperty::Visible:
            return {o.visible() ? 1.0f : 0.0f};
        case TransitionProperty::Color: {
            engine::Color c = o.color();
            return {c.r, c.g, c.b, c.a};
        }
    }
    return {};
}

void setValues(Object& o, TransitionProperty p, const std::vector<float>& v) {
    // Missing values read as 0, except a colour's alpha below, which reads as 1 so that three
    // values give an opaque colour.
    auto at = [&](size_t i) { return i < v.size() ? v[i] : 0.0f; };
    switch (p) {
        case TransitionProperty::Position:
            o.setPosition(at(0), at(1));
            break;
        case TransitionProperty::Scale:
            o.setScale(at(0), at(1));
            break;
        case TransitionProperty::Rotation:
            o.setRotation(at(0));
            break;
        case TransitionProperty::Alpha:
            o.setAlpha(at(0));
            break;
        case TransitionProperty::Visible:
            o.setVisible(at(0) > 0.5f);
            break;
        case TransitionProperty::Color:
            o.setColor({at(0), at(1), at(2), v.size() > 3 ? v[3] : 1.0f});
            break;
    }
}

}  // namespace

void Transition::applyAt(float t) {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const TransitionTrack& track = tracks_[i];
        // A track not yet due leaves its node alone, while a finished one goes on writing its end
        // value. When two due tracks set the same property of a node, the later one in the list
        // wins.
        if (t < track.time) continue;
        Object* target = targetOf(track);
        if (!target) continue;
        if (!started_[i]) {
            // Start values are taken when a track first applies, not in play, so a track without
            // "from" picks up whatever earlier tracks have done to the node.
            started_[i] = true;
            startValues_[i] = track.hasFrom ? track.from : valuesOf(*target, track.property);
        }
        // Visibility cannot be blended: it takes its end value as soon as the track is due,
        // whatever the duration.
        if (track.property == TransitionProperty::Visible) {
            setValues(*target, track.property, track.to);
            continue;
        }
        const float k = track.duration > 0 ? std::min(1.0f, (t - track.time) / track.duration) : 1.0f;
        // The end bypasses the easing, so the factor there is exactly 1. A track at time 1 with
        // duration 0.5 has k = 0.5 at t = 1.25.
        const float e = k >= 1 ? 1.0f : engine::applyEase(track.ease, k);
        const std::vector<float>& a = startValues_[i];
        std::vector<float> v(track.to.size());
        for (size_t j = 0; j < v.size(); ++j) {
            // A value with no counterpart at the start begins at its end value and so stays
            // constant.
            const float from = j < a.size() ? a[j] : track.to[j];
            v[j] = from + (track.to[j] - from) * e;
        }
        setValues(*target, track.property, v);
    }
}

void Transition::settle(bool playing) {
    // Each node a scale track animates is touched where the last such track leaves it.
    for (const TransitionTrack& track : tracks_) {
        if (track.property != TransitionProperty::Scale || track.to.size() < 2) continue;
        if (Object* target = targetOf(track))
            target->setSettledScale(playing ? std::optional(engine::Vec2{track.to[0], track.to[1]})
                                            : std::nullopt);
    }
}

void Transition::play(std::function<void()> onComplete, int times, float delay) {
    onComplete_ = std::move(onComplete);
    timesLeft_ = std::max(1, times);
    delay_ = std::max(0.0f, delay);
    elapsed_ = 0;
    playing_ = true;
    // Forgetting the old start values is what makes play also work as a restart in the middle of a
    // run.
    started_.assign(tracks_.size(), false);
    startValues_.assign(tracks_.size(), {});
    settle(true);
    // Tracks that start at 0 take their first values at once, so nothing flashes before them.
    if (delay_ <= 0) applyAt(0);
    if (Stage* stage = owner_ ? owner_->home() : nullptr) stage->addPlaying(*this, *owner_);
}

void Transition::stop(bool complete) {
    if (!playing_) return;
    playing_ = false;
    settle(false);
    // A full second past the end puts each track at k = 1, including those that had not started
    // yet.
    if (complete) applyAt(length() + 1);
    onComplete_ = nullptr;
}

void Transition::advance(float seconds) {
    if (!playing_) return;
    if (delay_ > 0) {
        delay_ -= seconds;
        if (delay_ > 0) return;
        // What the step overshoots the delay by becomes playing time: with 0.1 left, a step of
        // 0.25 moves the tracks on by 0.15.
        seconds = -delay_;
        delay_ = 0;
    }
    elapsed_ += seconds;
    const float len = length();
    if (elapsed_ < len) {
        applyAt(elapsed_);
        return;
    }
    // The small excess guards against rounding that would leave the last track just short of its
    // end value.
    applyAt(len + 1e-4f);
    if (--timesLeft_ > 0) {
        // A repeat begins at zero and takes its start values anew, so a track without "from"
        // continues from where the previous round left the node.
        elapsed_ = 0;
        started_.assign(tracks_.size(), false);
        applyAt(0);
        return;
    }
    playing_ = false;
    settle(false);
    // playing_ is cleared and the call moved out first, so the callback may call play again
    // without losing its new completion call.
    if (auto done = std::move(onComplete_)) {
        onComplete_ = nullptr;
        // The call may dispose the component, and with it this transition: nothing runs after it.
        const std::shared_ptr<Object> keep = owner_ ? owner_->weak_from_this().lock() : nullptr;
        done();
    }
}

}  // namespace uikit
