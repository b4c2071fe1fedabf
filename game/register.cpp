/*
 * Hands the world to the subsystems in a fixed order, with component types registered before their
 * systems are installed.
 */
#include "game/register.h"

#include "engine/world.h"

namespace game {

void registerComponents(engine::ComponentRegistry& registry) {
    shell::registerComponents(registry);
    battle::registerComponents(registry);
    audio::registerComponents(registry);
    ads::registerComponents(registry);
}

void install(engine::World& world) {
    registerComponents(world.registry());
    shell::install(world);
    battle::install(world);
    // ui declares no registerComponents, so it is installed only.
    ui::install(world);
    audio::install(world);
    ads::install(world);
}

}  // namespace game
