/*
 * Makes the ads manager available as a component and adds its state to the world's dump.
 */
#include "game/register.h"

#include "engine/world.h"
#include "game/ads/ads_manager.h"

namespace game::ads {

void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<AdsManager>();
}

void install(engine::World& world) {
    world.addDumpSection("ads", [] { return AdsManager::dump(); });
}

}  // namespace game::ads
