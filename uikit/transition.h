#pragma once
// A named animation of a component: keyframe tracks on its children (or the component itself)
// for position, scale, rotation, alpha, visibility and colour, each with an easing. Its length is
// the end of its last track. A completion call runs once, when a play reaches its end.

#include <functional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/tween.h"

namespace uikit {

class Component;
class Object;

enum class TransitionProperty { Position, Scale, Rotation, Alpha, Visible, Color };

struct TransitionTrack {
    std::string target;  // child name; empty: the component itself
    TransitionProperty property = TransitionProperty::Alpha;
    float time = 0, duration = 0;  // start and length in seconds
    // Values: position and scale take two, colour four (r, g, b, a), the others one.
    std::vector<float> from, to;
    bool hasFrom = false;  // without "from" a track starts from the value the node has when it starts
    engine::Ease ease = engine::Ease::OutQuad;
};

class Transition {
public:
    Transition(std::string name, std::vector<TransitionTrack> tracks);

    const std::string& name() const { return name_; }
    const std::vector<TransitionTrack>& tracks() const { return tracks_; }
    float length() const;

    // Plays from the start; `onComplete` runs once when it ends (not when stopped). Playing again
    // while playing restarts it (the earlier completion call is dropped).
    void play(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    // Stops; with `complete` the nodes jump to their end values (the completion call does not run).
    void stop(bool complete = false);
    bool playing() const { return playing_; }

    // Kit internals: advanced by the stage in game time.
    void advance(float seconds);
    void setOwner(Component* owner) { owner_ = owner; }

private:
    void applyAt(float t);
    void settle(bool playing);
    Object* targetOf(const TransitionTrack& track) const;

    std::string name_;
    std::vector<TransitionTrack> tracks_;
    std::vector<std::vector<float>> startValues_;  // per track, the values taken at the start
    std::vector<bool> started_;
    Component* owner_ = nullptr;
    std::function<void()> onComplete_;
    float elapsed_ = 0, delay_ = 0;
    int timesLeft_ = 0;
    bool playing_ = false;
};

}  // namespace uikit
