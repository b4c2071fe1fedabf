#include "game/shell/start_game.h"

#include "engine/world.h"
#include "game/shell/game_manager.h"

namespace game {

void StartGame::start() { OnWaitGame(); }

void StartGame::OnWaitGame() {
    if (GameManager::Instance()) return;
    // The tables and the seeded level must exist before the manager: its creation step reads them.
    world().instantiate("GameManager");
}

}  // namespace game
