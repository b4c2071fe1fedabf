/*
 * Both lookups search by string_view without building a string, since the maps compare
 * transparently. A known name runs its factory; an unknown one gives null.
 */
#include "engine/component_registry.h"

#include "engine/animation/animator.h"

namespace engine {

std::shared_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

std::unique_ptr<StateObserver> ComponentRegistry::createStateObserver(std::string_view name) const {
    auto it = observers_.find(name);
    return it == observers_.end() ? nullptr : it->second();
}

}  // namespace engine
