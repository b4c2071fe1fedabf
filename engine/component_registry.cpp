#include "engine/component_registry.h"

namespace engine {

std::shared_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace engine
