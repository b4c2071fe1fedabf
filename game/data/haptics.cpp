/*
 * Plays the default vibration through the current world, and does nothing when there is none.
 */
#include "game/data/haptics.h"

#include "engine/haptics.h"
#include "engine/world.h"

namespace game::data {

void Haptics::Vibrate() {
    if (engine::World* w = engine::World::current())
        w->service<engine::Haptics>().rumble(kStrength, kMilliseconds);
}

}  // namespace game::data
