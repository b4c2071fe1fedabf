#pragma once
// Component types by the name templates use ("BoxCollider", "People"...), and the animation state
// observers by the name controllers use. One registry per world.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace engine {

class StateObserver;

class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;

    // A copy of a component as its template loaded it, before it joined a world.
    using Copier = std::function<std::shared_ptr<Component>(const Component&)>;

    // A type whose load sets only its own fields says so with `kCopiedFromTemplate`: a template
    // built many times loads it once and copies it.
    // A type whose awake reads nothing below its own object (no child, nor a child's component)
    // says so with `kAwakeKeepsToItsObject`: where nothing draws, a template made of such types (and
    // of those the plan knows to look at no leaf) leaves its mesh-only leaves out instead of making
    // and dropping them.
    template <class T>
    void add() {
        add(componentTypeName<T>(), [] { return std::make_shared<T>(); });
        if constexpr (requires { T::kCopiedFromTemplate; })
            copiers_[componentTypeName<T>()] = [](const Component& c) {
                return std::make_shared<T>(static_cast<const T&>(c));
            };
        if constexpr (requires { T::kAwakeKeepsToItsObject; })
            if (T::kAwakeKeepsToItsObject) keepToTheirObject_.emplace(componentTypeName<T>());
    }
    // A type registered again under a name is copied, or trusted to keep to its object, only if its
    // new type says so.
    void add(std::string name, Factory factory) {
        ++version_;
        copiers_.erase(name);
        if (auto it = keepToTheirObject_.find(name); it != keepToTheirObject_.end())
            keepToTheirObject_.erase(it);
        factories_[std::move(name)] = std::move(factory);
    }
    bool awakeKeepsToItsObject(std::string_view name) const {
        return keepToTheirObject_.find(name) != keepToTheirObject_.end();
    }
    // Null when no type has the name.
    std::shared_ptr<Component> create(std::string_view name) const;
    bool has(std::string_view name) const { return factories_.find(name) != factories_.end(); }
    // Null when the type is loaded afresh for every object.
    // Changes with every type registered: a template compiled before builds afresh.
    uint64_t version() const { return version_; }
    const Copier* copier(std::string_view name) const {
        auto it = copiers_.find(name);
        return it == copiers_.end() ? nullptr : &it->second;
    }

    // State observers. Registering a name again replaces its factory.
    using ObserverFactory = std::function<std::unique_ptr<StateObserver>()>;
    void addStateObserver(std::string name, ObserverFactory factory) {
        observers_[std::move(name)] = std::move(factory);
    }
    bool hasStateObserver(std::string_view name) const { return observers_.find(name) != observers_.end(); }
    // Null when no observer has the name.
    std::unique_ptr<StateObserver> createStateObserver(std::string_view name) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
    std::map<std::string, ObserverFactory, std::less<>> observers_;
    std::map<std::string, Copier, std::less<>> copiers_;
    std::set<std::string, std::less<>> keepToTheirObject_;
    uint64_t version_ = 0;
};

// The engine's own component types (renderers, camera, lights, colliders, animator...).
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
