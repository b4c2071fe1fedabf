/*
 * Sets a delayed call on awake that loads the next scene by name.
 */
#include "game/shell/step_game.h"

#include "engine/world.h"

namespace game {

void StepGame::awake() {
    invoke([this] { OnEnter(); }, kDelaySeconds);
}

void StepGame::OnEnter() {
    world().loadScene("Start");
}

}  // namespace game
