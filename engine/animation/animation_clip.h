#pragma once
// A keyframed clip: tracks that drive the local position, Euler rotation or scale of a child by its
// path, and events that name an operation to call at a clip time.
//
//   {"length": 0.6, "loop": false,
//    "tracks": [{"path": "body/arm_r", "euler": [[0, -20, 0, 0], [0.3, -160, 0, 0]]}],
//    "events": [{"time": 0.3, "function": "OnGongJi"}]}

#include <algorithm>
#include <cmath>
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
    // time order. A template, so the per-frame call allocates nothing.
    template <class Fire>
    void eventsBetween(double from, double to, bool includeFrom, Fire&& fire) const {
        if (events.empty() || to < from) return;
        auto inWindow = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
        if (!loop) {
            for (const auto& e : events)
                if (inWindow(e.time)) fire(e);
            return;
        }
        double len = length;
        auto first = static_cast<long long>(std::floor(std::max(from, 0.0) / len));
        auto last = static_cast<long long>(std::floor(to / len));
        for (long long pass = first; pass <= last; ++pass)
            for (const auto& e : events)
                if (inWindow(static_cast<double>(pass) * len + e.time)) fire(e);
    }
};

}  // namespace engine
