#pragma once
// Component types by the name templates use ("BoxCollider", "People"...).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace engine {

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

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// The engine's own component types (renderers, camera, lights, colliders, animator...).
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
