#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/animation/animator_controller.h"
#include "engine/content_error.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/world.h"

namespace engine {

namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

const std::string kNoState;

// Bit for bit: a value that did not change is not written again (and -0 is not 0).
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

int Animator::stringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

struct Animator::Impl {
    // What every frame's update reads comes first, together.
    std::shared_ptr<const AnimatorController> controller;
    double time = 0;
    double phase = 0;  // where in its loop the clip started (desynchronised states)
    // Grows with every write of a parameter; no state's conditions held at `noneHeldAt`. Conditions
    // read nothing but the parameters, so until one is written again none holds and the frame's
    // test is skipped.
    uint64_t valuesVersion = 1;
    uint64_t noneHeldAt = 0;
    int current = -1;
    int previous = -1;  // the state a "then": "previous" state returns to
    float blendTime = 0, blendElapsed = 0;
    bool awake = false;
    bool bound = false;

    std::string path;
    const Resources* loadedFrom = nullptr;  // the asset root the controller came from
    std::vector<int> values;

    struct Binding {
        // The child and a weak hold on it: whether it still lives is read without taking a lock.
        SceneObject* object = nullptr;
        std::weak_ptr<SceneObject> alive;
        Pose rest;
        // The last Euler angles turned into this child's rotation, and the rotation: an angle
        // that holds from frame to frame costs no trigonometry.
        Vec3 euler;
        Quat rotation;
        bool eulerKnown = false;

        SceneObject* get() const { return alive.expired() || object->isDestroyed() ? nullptr : object; }
    };
    std::vector<Binding> bindings;                                       // by controller path index
    std::vector<std::vector<std::unique_ptr<StateObserver>>> observers;  // per state
    std::vector<Pose> blendFrom;
};

namespace {

// A fault of a clip or a controller is the content's: said once per world, not once per soldier
// that plays it.
struct AnimationWarnings {
    std::set<std::string, std::less<>> said;
};

void warnOnce(World& world, const std::string& key, const std::string& line) {
    if (world.service<AnimationWarnings>().said.insert(key).second) log::warn(line);
}

}  // namespace

Animator::Animator(const Animator& other) : Component(other), speed(other.speed) {
    if (!other.impl_) return;
    Impl& m = impl();
    m.path = other.impl_->path;
    m.controller = other.impl_->controller;
    m.loadedFrom = other.impl_->loadedFrom;
    m.values = other.impl_->values;
}

Animator::Impl& Animator::impl() {
    if (!impl_) {
        impl_ = std::make_shared<Impl>();
        setHotData(impl_.get());
    }
    return *impl_;
}

namespace {

// Loads the controller and makes sure every observer it names exists.
std::shared_ptr<const AnimatorController> loadChecked(World& world, const std::string& path) {
    auto c = loadAnimatorController(world.resources(), path);
    for (const auto& st : c->states)
        for (const auto& name : st.observers)
            if (!world.registry().hasStateObserver(name))
                throw ContentError(path + ": state '" + st.name + "': unknown state observer '" + name + "'");
    return c;
}

}  // namespace

void Animator::load(const nlohmann::json& p) {
    Impl& m = impl();
    m.path = json_util::get<std::string>(p, "controller", "");
    if (m.path.empty()) throw ContentError("field 'controller' must name an animation controller");
    speed = json_util::get(p, "speed", speed);
    if (World* w = World::current()) {
        m.controller = loadChecked(*w, m.path);
        m.loadedFrom = &w->resources();
        m.values.clear();
        for (const auto& param : m.controller->parameters) m.values.push_back(param.defaultValue);
        ++m.valuesVersion;
    }
}

void Animator::setController(const std::string& resourcePath) {
    Impl& m = impl();
    m.path = resourcePath;
    m.controller.reset();
    m.bound = false;
    m.current = -1;
    m.controller = loadChecked(world(), resourcePath);
    m.loadedFrom = &world().resources();
    m.values.clear();
    for (const auto& param : m.controller->parameters) m.values.push_back(param.defaultValue);
    ++m.valuesVersion;
    if (m.awake) awake();
}

namespace {

Pose currentPose(const SceneObject& o) {
    return {o.localPosition(), o.localRotation(), o.localScale()};
}

void fireEntry(Animator& a, Animator::Impl& m, int state);

}  // namespace

void Animator::awake() {
    Impl& m = impl();
    m.awake = true;
    m.bound = false;
    if (m.path.empty()) return;  // added by code; setController follows
    // With two worlds alive the template may have been read while the other one was current.
    if (!m.controller || m.loadedFrom != &world().resources()) {
        m.controller = loadChecked(world(), m.path);
        m.loadedFrom = &world().resources();
        m.values.clear();
        for (const auto& param : m.controller->parameters) m.values.push_back(param.defaultValue);
        ++m.valuesVersion;
    }
    const AnimatorController& c = *m.controller;

    m.bindings.clear();
    m.bindings.reserve(c.paths.size());
    for (const auto& path : c.paths) {
        SceneObject* child = object().findChild(path);
        if (!child) {
            std::string clip;
            for (const auto& st : c.states)
                if (st.clip)
                    for (const auto& t : st.clip->tracks)
                        if (clip.empty() && t.path == path) clip = st.clip->source;
            throw ContentError(clip + ": track '" + path + "': object '" + object().name() +
                               "' has no child '" + path + "' (controller " + c.source + ")");
        }
        Impl::Binding b;
        b.object = child;
        b.alive = child->shared_from_this();
        b.rest = currentPose(*child);
        m.bindings.push_back(std::move(b));
    }
    m.observers.clear();
    m.observers.resize(c.states.size());
    for (size_t s = 0; s < c.states.size(); ++s)
        for (const auto& name : c.states[s].observers) {
            auto observer = world().registry().createStateObserver(name);
            if (!observer)
                throw ContentError(c.source + ": state '" + c.states[s].name + "': unknown state observer '" +
                                   name + "'");
            m.observers[s].push_back(std::move(observer));
        }
    m.blendFrom.assign(m.bindings.size(), Pose{});
    m.bound = true;
    m.current = -1;
    m.previous = -1;
    fireEntry(*this, m, static_cast<int>(c.defaultState));
}

namespace {

// Samples the current clip into `pose` (one entry per binding, rest where no track drives it).
void samplePose(Animator::Impl& m, const AnimatorState& st, std::vector<Pose>& pose) {
    for (size_t i = 0; i < m.bindings.size(); ++i) pose[i] = m.bindings[i].rest;
    if (!st.clip) return;
    float t = st.clip->clipTime(m.time + m.phase);
    const auto& tracks = st.clip->tracks;
    for (size_t k = 0; k < tracks.size(); ++k) {
        uint32_t where = st.trackPaths[k];
        Pose& p = pose[where];
        Vec3 v = tracks[k].sample(t);
        switch (tracks[k].property) {
            case TrackProperty::Position:
                p.position = v;
                break;
            case TrackProperty::Euler: {
                Animator::Impl::Binding& b = m.bindings[where];
                if (!b.eulerKnown || !sameBits(b.euler, v)) {
                    b.euler = v;
                    b.rotation = Quat::euler(v);
                    b.eulerKnown = true;
                }
                p.rotation = b.rotation;
                break;
            }
            case TrackProperty::Scale:
                p.scale = v;
                break;
        }
    }
}

void applyPose(Animator& a, Animator::Impl& m) {
    // A world nothing draws shows no poses: the parts stay at rest, while states, clip times and
    // events run as in a drawn world (nothing the game decides reads a part's pose).
    if (!a.world().drawn()) return;
    // One buffer for every animator: the sampled pose lives only until it is written.
    thread_local std::vector<Pose> scratch;
    if (scratch.size() < m.bindings.size()) scratch.resize(m.bindings.size());
    samplePose(m, m.controller->states[static_cast<size_t>(m.current)], scratch);
    bool blending = m.blendTime > 0 && m.blendElapsed < m.blendTime;
    float w = blending ? m.blendElapsed / m.blendTime : 1.0f;
    for (size_t i = 0; i < m.bindings.size(); ++i) {
        SceneObject* o = m.bindings[i].get();
        if (!o) continue;
        Pose p = scratch[i];
        if (blending) {
            const Pose& f = m.blendFrom[i];
            p.position = Vec3::lerp(f.position, p.position, w);
            p.rotation = Quat::slerp(f.rotation, p.rotation, w);
            p.scale = Vec3::lerp(f.scale, p.scale, w);
        }
        // A part that holds still is not marked moved (its subtree keeps its cached world pose).
        if (!sameBits(o->localPosition(), p.position)) o->setLocalPosition(p.position);
        if (!sameBits(o->localRotation(), p.rotation)) o->setLocalRotation(p.rotation);
        if (!sameBits(o->localScale(), p.scale)) o->setLocalScale(p.scale);
    }
}

void fireEvents(Animator& a, const AnimationClip& clip, double from, double to, bool includeFrom) {
    clip.eventsBetween(from, to, includeFrom, [&](const AnimationEvent& e) {
        // Receivers may add or remove components: walk those of now (they stay alive until the
        // end of the frame, when the fallen are let go of).
        constexpr size_t kFew = 8;
        const auto& all = a.object().components();
        Component* few[kFew];
        std::vector<Component*> many;
        Component** components = few;
        const size_t count = all.size();
        if (count > kFew) {
            many.resize(count);
            components = many.data();
        }
        for (size_t i = 0; i < count; ++i) components[i] = all[i].get();
        bool handled = false;
        for (size_t i = 0; i < count; ++i) {
            Component* c = components[i];
            if (c->isDestroyed()) continue;
            auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
            if (!receiver) continue;
            // A receiver switched off (a soldier in his victory pose) hears nothing, but it is the
            // event's receiver: the clip is not at fault.
            if (!c->enabled()) {
                handled = true;
                continue;
            }
            bool ran = false;
            a.world().runGuardedAs(
                [&] { return "animation event '" + e.function + "' on '" + a.object().name() + "'"; },
                [&] { ran = receiver->onAnimationEvent(e.function); });
            handled = handled || ran;
        }
        if (!handled)
            warnOnce(
                a.world(), "event:" + clip.source + ":" + e.function,
                clip.source + ": event '" + e.function + "' has no receiver on '" + a.object().name() + "'");
    });
}

void fireEntry(Animator& a, Animator::Impl& m, int state) {
    const AnimatorController& c = *m.controller;
    const AnimatorState& st = c.states[static_cast<size_t>(state)];
    // Remember what a returning state interrupted; a returning state replayed keeps the first.
    if (st.then == AnimatorState::kPrevious) {
        bool currentReturns =
            m.current >= 0 && c.states[static_cast<size_t>(m.current)].then == AnimatorState::kPrevious;
        if (!currentReturns) m.previous = m.current;
    }
    if (st.blend > 0 && m.current >= 0 && a.world().drawn()) {
        for (size_t i = 0; i < m.bindings.size(); ++i) {
            SceneObject* o = m.bindings[i].get();
            m.blendFrom[i] = o ? currentPose(*o) : m.bindings[i].rest;
        }
        m.blendTime = st.blend;
    } else {
        m.blendTime = 0;
    }
    m.blendElapsed = 0;
    m.current = state;
    m.time = 0;
    m.phase = 0;
    if (st.desync && st.clip && st.clip->loop) {
        // A fixed fraction per object (golden-ratio steps over creation order): a crowd does not
        // breathe or march in lockstep, and every run replays the same.
        double k = static_cast<double>(a.object().id()) * 0.6180339887498949;
        m.phase = (k - std::floor(k)) * st.clip->length;
    }
    applyPose(a, m);
    for (auto& obs : m.observers[static_cast<size_t>(state)])
        a.world().runGuardedAs(
            [&] { return "state observer on '" + st.name + "' of '" + a.object().name() + "'"; },
            [&] { obs->onStateEnter(a, st.hash); });
    if (st.clip) fireEvents(a, *st.clip, m.phase, m.phase, true);
}

bool conditionsHold(const Animator::Impl& m, const AnimatorState& st) {
    if (st.when.empty()) return false;
    for (const auto& cond : st.when)
        if (m.values[cond.parameter] != cond.equals) return false;
    return true;
}

}  // namespace

namespace {

bool enterFirstThatHolds(Animator& a, Animator::Impl& m) {
    if (m.noneHeldAt == m.valuesVersion) return false;
    const auto& states = m.controller->states;
    for (size_t s = 0; s < states.size(); ++s)
        if (conditionsHold(m, states[s])) {
            fireEntry(a, m, static_cast<int>(s));
            return true;
        }
    m.noneHeldAt = m.valuesVersion;
    return false;
}

bool clipEnded(const AnimatorState& st, double time) {
    return st.clip && !st.clip->loop && time >= st.clip->length;
}

}  // namespace

void Animator::update() {
    if (!impl_ || !impl_->bound) return;
    Impl& m = *impl_;
    World& w = object().world();
    const AnimatorController& c = *m.controller;
    auto current = [&]() -> const AnimatorState& { return c.states[static_cast<size_t>(m.current)]; };
    bool holding = !current().interruptible && !clipEnded(current(), m.time);
    // Until a parameter is written again no state's conditions hold: nothing to test then.
    if (!holding && m.noneHeldAt != m.valuesVersion && enterFirstThatHolds(*this, m)) return;

    double dt = static_cast<double>(w.time().deltaTime) * std::max(speed, 0.0f);
    double from = m.time;
    m.time += dt;
    m.blendElapsed += static_cast<float>(dt);
    const AnimatorState& st = current();
    if (st.clip && !st.clip->events.empty())
        fireEvents(*this, *st.clip, from + m.phase, m.time + m.phase, false);
    if (clipEnded(st, m.time)) {
        // A command that waited for the clip comes before the state's own follow-up.
        if (holding && enterFirstThatHolds(*this, m)) return;
        if (st.then != AnimatorState::kNone) {
            int next = st.then;
            if (next == AnimatorState::kPrevious)
                next = m.previous >= 0 ? m.previous : static_cast<int>(c.defaultState);
            fireEntry(*this, m, next);
            return;
        }
    }
    if (w.drawn()) applyPose(*this, m);
}

void Animator::setInteger(std::string_view name, int value) {
    Impl& m = impl();
    if (!m.controller) return;
    int idx = m.controller->parameterIndex(stringToHash(name));
    if (idx < 0) {
        warnOnce(world(), "param:" + m.controller->source + ":" + std::string(name),
                 m.controller->source + ": no parameter '" + std::string(name) + "'");
        return;
    }
    m.values[static_cast<size_t>(idx)] = value;
    ++m.valuesVersion;
}

void Animator::setInteger(int hash, int value) {
    Impl& m = impl();
    if (!m.controller) return;
    int idx = m.controller->parameterIndex(hash);
    if (idx < 0) {
        warnOnce(world(), "hash:" + m.controller->source + ":" + std::to_string(hash),
                 m.controller->source + ": no parameter with hash " + std::to_string(hash));
        return;
    }
    m.values[static_cast<size_t>(idx)] = value;
    ++m.valuesVersion;
}

int Animator::getInteger(std::string_view name) const {
    return getInteger(stringToHash(name));
}

int Animator::getInteger(int hash) const {
    if (!impl_ || !impl_->controller) return 0;
    int idx = impl_->controller->parameterIndex(hash);
    return idx < 0 ? 0 : impl_->values[static_cast<size_t>(idx)];
}

const std::string& Animator::controllerPath() const {
    return impl_ ? impl_->path : kNoState;
}

bool Animator::ready() const {
    return impl_ && impl_->bound;
}

const std::string& Animator::currentState() const {
    if (!impl_ || !impl_->bound || impl_->current < 0) return kNoState;
    return impl_->controller->states[static_cast<size_t>(impl_->current)].name;
}

int Animator::currentStateHash() const {
    if (!impl_ || !impl_->bound || impl_->current < 0) return 0;
    return impl_->controller->states[static_cast<size_t>(impl_->current)].hash;
}

float Animator::stateTime() const {
    return impl_ ? static_cast<float>(impl_->time) : 0.0f;
}

std::vector<std::string> Animator::stateNames() const {
    std::vector<std::string> names;
    if (impl_ && impl_->controller)
        for (const auto& st : impl_->controller->states) names.push_back(st.name);
    return names;
}

}  // namespace engine
