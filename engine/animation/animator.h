#pragma once
// Animation state machines: integer parameters by name or by hash, states entered from any state on
// a parameter condition, observers told when a state is entered, clips that drive the transforms of
// the object's children with keyframes, and events that call a named operation on the object's
// components at a clip time.
//
// Template form:
//   {"type": "Animator", "controller": "Animations/soldier", "speed": 1}
// Controller asset (Animations/soldier.json), see animator_controller.h:
//   {"parameters": {"State": -1},
//    "default": "daiji",
//    "observers": ["AnimatorEvent"],
//    "states": [{"name": "gongji", "clip": "Animations/archer_attack", "when": {"State": 1}}, ...]}
// Clip asset, see animation_clip.h: {"length": 0.6, "loop": false,
//    "tracks": [{"path": "arm_r", "position"|"euler"|"scale": [[t, x, y, z], ...]}],
//    "events": [{"time": 0.35, "function": "OnGongJi"}]}
//
// Each frame (in the animator's update) the states are tested in their order and the first whose
// conditions all hold is entered, even when it is the current state: that restarts its clip and its
// events, which is how writing the same value again replays a state. Otherwise the current state
// advances by the frame's game time times `speed`, firing the events it passes. A state that is
// not interruptible defers the test until its clip has ended; "then" follows a clip that ended.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

class Animator;

// Told when the state machine enters a state to which it is attached.
class StateObserver {
public:
    virtual ~StateObserver() = default;
    virtual void onStateEnter(Animator& animator, int stateNameHash) = 0;
};

// Observer types are registered by name in the world's ComponentRegistry (addStateObserver).

// Components that receive animation events implement this.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // True if the component has an operation of that name (and ran it).
    virtual bool onAnimationEvent(std::string_view function) = 0;
};

class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    static constexpr bool kCopiedFromTemplate = true;

    Animator() = default;
    // A copy of an animator as its template loaded it (controller, parameters, speed), not bound.
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;

    // Stable across runs and builds (FNV-1a of the UTF-8 bytes); parameters and states share it.
    static int stringToHash(std::string_view name);

    // Reads "controller"; in a live world the controller and its clips are loaded here, so a broken
    // one fails the template. Child paths are bound in awake, once the whole tree stands.
    void load(const nlohmann::json& p) override;
    void awake() override;
    void update() override;

    // Unknown parameters are reported once each and otherwise ignored, as a running game expects.
    void setInteger(std::string_view name, int value);
    void setInteger(int hash, int value);
    int getInteger(std::string_view name) const;
    int getInteger(int hash) const;

    // Controller given by code rather than by template (before or after awake).
    void setController(const std::string& resourcePath);
    const std::string& controllerPath() const;
    // True once a controller is loaded and every path its clips name is bound.
    bool ready() const;

    const std::string& currentState() const;
    int currentStateHash() const;
    float stateTime() const;  // seconds since the current state was entered
    float speed = 1;          // playback rate; below 0 counts as 0

    // Names of the states this controller has, in order (for tools and state dumps).
    std::vector<std::string> stateNames() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
    Impl& impl();
};

}  // namespace engine
