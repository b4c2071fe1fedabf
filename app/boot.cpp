#include "app/boot.h"

#include "engine/platform/platform.h"
#include "engine/world.h"
#include "game/register.h"

namespace app {

void bootGame(engine::World& world, engine::Platform* platform) {
    game::install(world);
    if (platform) platform->attach(world);
    world.loadScene(game::kFirstScene);
    // The scene load is carried out at the end of a frame: step an empty one first.
    world.step(0);
}

}  // namespace app
