#pragma once
// A keyframed clip: tracks that drive the local position, Euler rotation or scale of a child by its
// path, and events that name an operation to call at a clip time.
//
//   {"length": 0.6, "loop": false,
//    "tracks": [{"path": "body/arm_r", "euler": [[0, -20, 0, 0], [0.3, -160, 0, 0]]}],
//    "events": [{"time": 0.3, "function": "OnGongJi"}]}

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TrackProperty { Position, Euler, Scale };
const char* trackPropertyName(TrackProperty p);

struct Keyframe {
    float time = 0;
    Vec3 value;
};

struct AnimationTrack {
    std::string path;  // child path below the animated object, "a/b"
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;  // sorted by time, at least one

    // Linear between keys; the first and last key hold before and after.
    Vec3 sample(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string function;
};

struct AnimationClip {
    std::string source;  // resource path, for messages
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // Throws ContentError naming the source, the record and the field.
    static AnimationClip parse(const nlohmann::json& j, const std::string& source);

    // The clip time shown at a time since the state was entered: wrapped when looping, held at the
    // end otherwise.
    float clipTime(double stateTime) const;

    // Calls `fire` for every event whose time is passed when the state time moves from `from` to
    // `to`: the window is (from, to], or [from, to] when `includeFrom` (entry at time 0). A looping
    // clip passes its events once per loop, so a long step fires each of them once per pass, in
    // time order.
    void eventsBetween(double from, double to, bool includeFrom,
                       const std::function<void(const AnimationEvent&)>& fire) const;
};

}  // namespace engine
