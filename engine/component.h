#pragma once
// Behaviour lives in components on scene objects. The engine calls the hooks: awake when added;
// onEnable right after it and whenever the component or its object becomes enabled and active again;
// start on the first frame it steps after that; update every frame while enabled and active;
// onTriggerEnter on contact; onDisable when disabled, deactivated or destroyed (only after an
// onEnable: the two always pair up). A component whose awake or start throws is logged and disabled.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeinfo>

namespace engine {

class SceneObject;
class World;
class Collider;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // Copied only as a template loaded it, before it joined a world (ComponentRegistry::Copier).
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void awake() {}
    virtual void start() {}
    // Without an override a component leaves the frame's update list after its first frame.
    virtual void update() { updates_ = false; }
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Properties of this component in a template, applied before awake.
    virtual void load(const nlohmann::json& /*properties*/) {}

    SceneObject& object() const { return *object_; }
    World& world() const;
    const std::string& typeName() const { return *typeName_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }
    bool started() const { return started_; }

    // Delayed calls in game time, bound to this component: they stop when it is destroyed.
    uint64_t invoke(std::function<void()> call, float delay);
    uint64_t invokeRepeating(std::function<void()> call, float delay, float period);
    void cancelInvokes();

    template <class T>
    T* getComponent() const;

protected:
    // Where this component keeps what its update reads, when that is not in the component itself:
    // the world asks for it ahead of the update, as it does for the component and its object.
    void setHotData(const void* data) { hotData_ = data; }

private:
    friend class SceneObject;
    friend class World;
    static const std::string& unnamed();

    SceneObject* object_ = nullptr;
    const void* hotData_ = nullptr;
    const std::string* typeName_ = &unnamed();  // interned by the world
    bool enabled_ = true;
    bool started_ = false;
    bool awakened_ = false;        // awake has run (successfully or not)
    bool enableNotified_ = false;  // onEnable ran and its onDisable is still owed
    bool destroyed_ = false;
    bool pendingRemoval_ = false;
    bool updates_ = true;                        // cleared by the base update: nothing to call every frame
    bool ownsTimers_ = false;                    // it made delayed calls: those go with it
    bool awaitsStart_ = false;                   // in the world's list of those to start
    const std::type_info* exactType_ = nullptr;  // set when the world registers it
    uint64_t serial_ = 0;                        // the order the world registered it in
};

// The type name a component goes by in templates and logs: T::kTypeName.
template <class T>
const char* componentTypeName() {
    return T::kTypeName;
}

}  // namespace engine
