/*
 * Turns a controller's JSON into an AnimatorController whose names are already resolved to
 * indices, and keeps the results in caches that nothing here empties. Parsing goes in order of
 * dependence: parameters first because conditions look them up, then states, then the links
 * between states and the default, and last the table of child paths. A record that breaks a rule
 * throws ContentError before the controller reaches the cache, so only complete ones are handed
 * out, as shared const objects.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/content_error.h"
#include "engine/json_util.h"
#include "engine/resources.h"

namespace engine {

// Linear search, -1 when nothing matches. The parser refuses colliding hashes, so a parsed
// controller has at most one match.
int AnimatorController::parameterIndex(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Also called while `states` is still being filled, where it sees only the states parsed so far.
int AnimatorController::stateIndex(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

namespace {

// Keyed by resource root and path: two worlds over different asset folders never share an entry.
template <class T>
std::map<std::string, std::shared_ptr<const T>>& cache() {
    static std::map<std::string, std::shared_ptr<const T>> entries;
    return entries;
}

// The newline keeps the two parts apart: root "ab" with path "c" and root "a" with path "bc" would
// otherwise both give "abc".
std::string cacheKey(const Resources& resources, const std::string& path) {
    return resources.root().string() + '\n' + path;
}

// An empty `where` stands for the controller as a whole. With a state it reads
// "Animations/soldier: states[0] 'gongji': ..." and so on.
[[noreturn]] void fail(const std::string& source, const std::string& where, const std::string& what) {
    throw ContentError(source + ": " + where + (where.empty() ? "" : ": ") + what);
}

// A missing field gives an empty list. Order and duplicates are kept as written.
std::vector<std::string> observerNames(const nlohmann::json& j, const std::string& source,
                                       const std::string& where) {
    std::vector<std::string> names;
    auto it = j.find("observers");
    if (it == j.end()) return names;
    if (!it->is_array()) fail(source, where, "field 'observers' must be an array of observer names");
    for (const auto& n : *it) {
        if (!n.is_string()) fail(source, where, "field 'observers' must be an array of observer names");
        names.push_back(n.get<std::string>());
    }
    return names;
}

AnimatorController parseController(Resources& resources, const nlohmann::json& j, const std::string& source) {
    if (!j.is_object()) fail(source, "", "a controller must be a JSON object");
    AnimatorController c;
    c.source = source;

    if (auto params = j.find("parameters"); params != j.end()) {
        if (!params->is_object()) fail(source, "", "field 'parameters' must map names to integer defaults");
        for (const auto& [name, value] : params->items()) {
            // Refuses 1.0 and true as well as strings: only JSON integers pass.
            if (!value.is_number_integer())
                fail(source, "parameter '" + name + "'",
                     "the default must be an integer, not " + value.dump());
            int hash = Animator::stringToHash(name);
            // Lookups go by hash alone, so two names with one hash could not be told apart later.
            if (c.parameterIndex(hash) >= 0)
                fail(source, "parameter '" + name + "'", "its hash collides with another parameter's");
            c.parameters.push_back({name, hash, json_util::number<int>(value, "parameters")});
        }
    }

    float blend = 0;
    if (auto b = j.find("blend"); b != j.end()) {
        // Written as !(x >= 0) so that a NaN would fail too. The upper limit is checked on the
        // double, before it is narrowed to float.
        if (!b->is_number() || !(b->get<double>() >= 0) || b->get<double>() > 1e6)
            fail(source, "", "field 'blend' must be seconds, 0 or more");
        blend = b->get<float>();
    }
    std::vector<std::string> shared = observerNames(j, source, "");

    auto states = j.find("states");
    if (states == j.end() || !states->is_array() || states->empty())
        fail(source, "", "field 'states' must be a non-empty array");
    // Runs parallel to c.states, entry i for state i. A "then" may name a state further down the
    // array, so the names are resolved only after the loop.
    std::vector<std::string> thenNames;
    for (size_t i = 0; i < states->size(); ++i) {
        const auto& s = (*states)[i];
        std::string where = "states[" + std::to_string(i) + "]";
        if (!s.is_object()) fail(source, where, "a state must be a JSON object");
        auto name = s.find("name");
        if (name == s.end() || !name->is_string() || name->get<std::string>().empty())
            fail(source, where, "field 'name' must be a non-empty string");
        AnimatorState st;
        st.name = name->get<std::string>();
        st.hash = Animator::stringToHash(st.name);
        where += " '" + st.name + "'";
        // The state is not in c.states yet, so it cannot match itself.
        if (c.stateIndex(st.hash) >= 0) fail(source, where, "a state of that name (or hash) already exists");
        if (auto clip = s.find("clip"); clip != s.end()) {
            if (!clip->is_string()) fail(source, where, "field 'clip' must be a resource path");
            // A clip's error is thrown again with the controller and state in front, so the
            // message shows who asked for the clip.
            try {
                st.clip = loadAnimationClip(resources, clip->get<std::string>());
            } catch (const ContentError& e) {
                fail(source, where, e.what());
            }
        }
        if (auto when = s.find("when"); when != s.end()) {
            if (!when->is_object()) fail(source, where, "field 'when' must map parameter names to integers");
            for (const auto& [pname, value] : when->items()) {
                // With "State" as the first parameter, {"State": 1} becomes the condition {0, 1}:
                // parameter index 0 must equal 1.
                int p = c.parameterIndex(Animator::stringToHash(pname));
                if (p < 0) fail(source, where, "condition on unknown parameter '" + pname + "'");
                if (!value.is_number_integer())
                    fail(source, where,
                         "condition on '" + pname + "' must be an integer, not " + value.dump());
                st.when.push_back({static_cast<size_t>(p), json_util::number<int>(value, "when")});
            }
        }
        // The controller's observers come before the state's own. A name in both lists appears
        // twice.
        st.observers = shared;
        for (auto& n : observerNames(s, source, where)) st.observers.push_back(std::move(n));
        st.blend = blend;
        if (auto b = s.find("blend"); b != s.end()) {
            if (!b->is_number() || !(b->get<double>() >= 0) || b->get<double>() > 1e6)
                fail(source, where, "field 'blend' must be seconds, 0 or more");
            st.blend = b->get<float>();
        }
        if (auto it = s.find("interruptible"); it != s.end()) {
            if (!it->is_boolean()) fail(source, where, "field 'interruptible' must be true or false");
            st.interruptible = it->get<bool>();
            // Such a state waits for its clip's end before conditions are tested again. With no
            // clip or a looping one that end would never come.
            if (!st.interruptible && (!st.clip || st.clip->loop))
                fail(source, where, "only a state whose clip ends can be not interruptible");
        }
        if (auto it = s.find("desync"); it != s.end()) {
            if (!it->is_boolean()) fail(source, where, "field 'desync' must be true or false");
            st.desync = it->get<bool>();
        }
        std::string then;
        if (auto t = s.find("then"); t != s.end()) {
            if (!t->is_string()) fail(source, where, "field 'then' must name a state or be \"previous\"");
            then = t->get<std::string>();
        }
        // Pushed even when empty, to keep the indices in step with c.states.
        thenNames.push_back(then);
        c.states.push_back(std::move(st));
    }
    for (size_t i = 0; i < c.states.size(); ++i) {
        const std::string& then = thenNames[i];
        if (then.empty()) continue;
        // Tested before the lookup, so "previous" has this meaning even if a state bears that
        // name.
        if (then == "previous") {
            c.states[i].then = AnimatorState::kPrevious;
            continue;
        }
        int target = c.stateIndex(Animator::stringToHash(then));
        if (target < 0)
            fail(source, "state '" + c.states[i].name + "'", "field 'then' names no state: '" + then + "'");
        c.states[i].then = target;
    }

    // Without the field defaultState stays 0, the first state in the file, which exists because an
    // empty array was refused above.
    if (auto d = j.find("default"); d != j.end()) {
        if (!d->is_string()) fail(source, "", "field 'default' must name a state");
        int idx = c.stateIndex(Animator::stringToHash(d->get<std::string>()));
        if (idx < 0) fail(source, "", "field 'default' names no state: '" + d->get<std::string>() + "'");
        c.defaultState = static_cast<size_t>(idx);
    }

    // Gives each distinct child path one index for the whole controller. If the first clip drives
    // arm_r and arm_l and the second arm_l and leg, paths is {arm_r, arm_l, leg} and the
    // trackPaths are {0, 1} and {1, 2}.
    for (auto& st : c.states) {
        if (!st.clip) continue;
        for (const auto& t : st.clip->tracks) {
            auto at = std::find(c.paths.begin(), c.paths.end(), t.path);
            // Appends, since `at` is the end here. The returned iterator must replace `at`,
            // because the insertion may move the storage.
            if (at == c.paths.end()) at = c.paths.insert(at, t.path);
            st.trackPaths.push_back(static_cast<uint32_t>(at - c.paths.begin()));
        }
    }
    return c;
}

}  // namespace

// If loading or parsing throws, nothing has been stored, and the next call for the path tries
// again.
std::shared_ptr<const AnimationClip> loadAnimationClip(Resources& resources, const std::string& path) {
    auto& entries = cache<AnimationClip>();
    std::string key = cacheKey(resources, path);
    if (auto it = entries.find(key); it != entries.end()) return it->second;
    auto clip = std::make_shared<const AnimationClip>(AnimationClip::parse(resources.loadJson(path), path));
    entries.emplace(key, clip);
    return clip;
}

// Parsing loads the clips through loadAnimationClip, so clips read before an error stay cached
// even though the controller does not.
std::shared_ptr<const AnimatorController> loadAnimatorController(Resources& resources,
                                                                 const std::string& path) {
    auto& entries = cache<AnimatorController>();
    std::string key = cacheKey(resources, path);
    if (auto it = entries.find(key); it != entries.end()) return it->second;
    auto controller = std::make_shared<const AnimatorController>(
        parseController(resources, resources.loadJson(path), path));
    entries.emplace(key, controller);
    return controller;
}

}  // namespace engine
