#pragma once
// Animation state machines: integer parameters by name or by hash, states entered from any state on
// a parameter condition, observers told when a state is entered, clips that drive the transforms of
// the object's children with keyframes, and events that call a named operation on the object's
// components at a clip time.
//
// Template form:
//   {"type": "Animator", "controller": "Animations/soldier"}
// Controller asset (Animations/soldier.json):
//   {"parameters": {"State": 0},
//    "default": "daiji",
//    "observers": ["AnimatorEvent"],
//    "states": [{"name": "gongji", "clip": "Animations/archer_attack", "when": {"State": 1}}, ...]}
// Clip asset: {"length": 0.6, "loop": false,
//    "tracks": [{"path": "arm_r", "position"|"euler"|"scale": [[t, x, y, z], ...]}],
//    "events": [{"time": 0.35, "function": "OnGongJi"}]}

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

// Observer types by the name controllers use.
void registerStateObserver(const std::string& name, std::function<std::unique_ptr<StateObserver>()> factory);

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

    static int stringToHash(std::string_view name);

    void load(const nlohmann::json& p) override;
    void awake() override;
    void update() override;

    void setInteger(std::string_view name, int value);
    void setInteger(int hash, int value);
    int getInteger(std::string_view name) const;
    int getInteger(int hash) const;

    const std::string& currentState() const;
    int currentStateHash() const;
    float stateTime() const;  // seconds since the current state was entered
    float speed = 1;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
