#include "engine/world.h"
#include "game/register.h"

namespace game::battle {

void registerComponents(engine::ComponentRegistry& /*registry*/) {}

void install(engine::World& /*world*/) {}

}  // namespace game::battle
