#pragma once
// Component types by the name templates use ("BoxCollider", "People"...), and the animation state
// observers by the name controllers use. One registry per world.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace engine {

class StateObserver;

class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;

    template <class T>
    void add() {
        add(componentTypeName<T>(), [] { return std::make_shared<T>(); });
    }
    void add(std::string name, Factory factory) { factories_[std::move(name)] = std::move(factory); }
    // Null when no type has the name.
    std::shared_ptr<Component> create(std::string_view name) const;
    bool has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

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
};

// The engine's own component types (renderers, camera, lights, colliders, animator...).
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
