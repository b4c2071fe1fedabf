/*
 * Turns the JSON of a clip into an AnimationClip and evaluates it at play time. Parsing checks
 * each record before storing it and throws at the first fault, so a caller gets either a whole
 * clip or none. Sampling relies on what parsing enforced, non-empty keys in rising time order, and
 * does not check it again. During play a state's time first goes through clipTime, and the result
 * is what each track is sampled at.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/content_error.h"
#include "engine/json_util.h"

namespace engine {

// These words are also the JSON field names that parse matches, so changing one changes the clip
// format as well as the messages.
const char* trackPropertyName(TrackProperty p) {
    switch (p) {
        case TrackProperty::Position:
            return "position";
        case TrackProperty::Euler:
            return "euler";
        case TrackProperty::Scale:
            return "scale";
    }
    return "position";
}

// Needs at least one key, since front and back are read unchecked. With keys at 0 and 0.3 whose x
// goes from -20 to -160, time 0.15 gives u = 0.5 and x = -90.
Vec3 AnimationTrack::sample(float time) const {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The returns above leave time strictly between the first and last key, so next is never begin
    // or end and prev exists. A time equal to a key's finds the key after it, which makes u 0 and
    // returns that key's value.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    float u = span > 0 ? (time - prev->time) / span : 1.0f;
    return Vec3::lerp(prev->value, next->value, u);
}

namespace {

// An empty `where` marks a fault of the clip as a whole and drops its separator from the message.
[[noreturn]] void fail(const std::string& source, const std::string& where, const std::string& what) {
    throw ContentError(source + ": " + where + (where.empty() ? "" : ": ") + what);
}

// `where` names the keys for a message, made only when there is one.
template <class Where>
std::vector<Keyframe> parseKeys(const nlohmann::json& v, float length, const std::string& source,
                                const Where& where) {
    if (!v.is_array() || v.empty()) fail(source, where(), "must be a non-empty array of [t, x, y, z] keys");
    std::vector<Keyframe> keys;
    keys.reserve(v.size());
    for (size_t k = 0; k < v.size(); ++k) {
        const auto& e = v[k];
        // Named only for a message: a clip holds hundreds of keys, and almost none is wrong.
        auto at = [&] { return where() + " key " + std::to_string(k); };
        // The array and size tests come first because the indexing after them needs four elements.
        if (!e.is_array() || e.size() != 4 || !e[0].is_number() || !e[1].is_number() || !e[2].is_number() ||
            !e[3].is_number())
            fail(source, at(), "must be [t, x, y, z], not " + e.dump());
        auto part = [&](size_t i) { return json_util::number<float>(e[i], "keys"); };
        Keyframe key{part(0), {part(1), part(2), part(3)}};
        if (key.time < 0 || key.time > length)
            fail(source, at(),
                 "time " + e[0].dump() + " lies outside the clip (0 to " + std::to_string(length) + ")");
        // Equal times are refused too: the binary search in sample needs sorted keys, and two keys
        // at one time would leave no span to interpolate over.
        if (!keys.empty() && key.time <= keys.back().time)
            fail(source, at(), "times must increase from key to key");
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

AnimationClip AnimationClip::parse(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object()) fail(source, "", "a clip must be a JSON object");
    AnimationClip clip;
    clip.source = source;
    auto len = j.find("length");
    // Length and loop are read before the rest because key and event times are checked against
    // them. The range is tested as a double, before narrowing to float.
    if (len == j.end() || !len->is_number() || !(len->get<double>() > 0) || len->get<double>() > 1e6)
        fail(source, "", "field 'length' must be a positive number of seconds");
    clip.length = len->get<float>();
    if (auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean()) fail(source, "", "field 'loop' must be true or false");
        clip.loop = it->get<bool>();
    }
    if (auto tracks = j.find("tracks"); tracks != j.end()) {
        if (!tracks->is_array()) fail(source, "", "field 'tracks' must be an array");
        for (size_t i = 0; i < tracks->size(); ++i) {
            const auto& t = (*tracks)[i];
            // Named only for a message, as the keys are.
            auto track = [&] { return "tracks[" + std::to_string(i) + "]"; };
            if (!t.is_object()) fail(source, track(), "a track must be a JSON object");
            // One pass over the track's fields; the properties are then taken in their own order.
            const nlohmann::json* path = nullptr;
            // Indexed by the enum's value, so a new TrackProperty needs a larger array and a place
            // in both lists below.
            const nlohmann::json* keysOf[3] = {nullptr, nullptr, nullptr};
            for (auto it = t.begin(); it != t.end(); ++it) {
                const std::string_view key = it.key();
                if (key == "path")
                    path = &*it;
                else
                    for (TrackProperty p :
                         {TrackProperty::Position, TrackProperty::Euler, TrackProperty::Scale})
                        if (key == trackPropertyName(p)) keysOf[int(p)] = &*it;
            }
            // get_ptr yields null for a value that is not a string, so one test covers a missing
            // path and a wrong type.
            const std::string* name = path ? path->get_ptr<const std::string*>() : nullptr;
            if (!name || name->empty())
                fail(source, track(), "field 'path' must name a child of the animated object");
            auto named = [&] { return track() + " '" + *name + "'"; };
            bool any = false;
            // One JSON track becomes a separate AnimationTrack per property present, all with the
            // same path, in this order whatever the file's.
            for (TrackProperty p : {TrackProperty::Position, TrackProperty::Euler, TrackProperty::Scale}) {
                if (!keysOf[int(p)]) continue;
                any = true;
                clip.tracks.push_back({*name, p, parseKeys(*keysOf[int(p)], clip.length, source, [&] {
                                           return named() + " " + trackPropertyName(p);
                                       })});
            }
            // Unknown fields are skipped above, so a track whose only property is misspelt ends
            // here.
            if (!any) fail(source, named(), "needs keys under 'position', 'euler' or 'scale'");
        }
    }
    if (auto events = j.find("events"); events != j.end()) {
        if (!events->is_array()) fail(source, "", "field 'events' must be an array");
        for (size_t i = 0; i < events->size(); ++i) {
            const auto& e = (*events)[i];
            std::string where = "events[" + std::to_string(i) + "]";
            if (!e.is_object()) fail(source, where, "an event must be a JSON object");
            auto time = e.find("time");
            auto fn = e.find("function");
            if (time == e.end() || !time->is_number()) fail(source, where, "field 'time' must be a number");
            if (fn == e.end() || !fn->is_string() || fn->get<std::string>().empty())
                fail(source, where, "field 'function' must name an operation");
            float at = json_util::number<float>(*time, "time");
            if (at < 0 || at > clip.length)
                fail(source, where,
                     "time " + time->dump() + " lies outside the clip (0 to " + std::to_string(clip.length) +
                         ")");
            // In a loop the end is the next start: one moment, one call.
            if (clip.loop && at >= clip.length) at = 0;
            clip.events.push_back({at, fn->get<std::string>()});
        }
        // Sorted only after the wrap to 0, which can move an event from last to first. Events at
        // the same time keep their order in the file.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

float AnimationClip::clipTime(double stateTime) const {
    if (stateTime <= 0) return 0;
    if (!loop) return static_cast<float>(std::min<double>(stateTime, length));
    // Reduced as a double before narrowing, so a long-running state keeps its precision. With
    // length 0.5, 1.25 gives 0.25 and 1.0 gives 0.
    return static_cast<float>(std::fmod(stateTime, static_cast<double>(length)));
}

}  // namespace engine
