#include "game/shell/start_game.h"

#include "engine/world.h"
#include "game/data/data_manager.h"
#include "game/shell/game_manager.h"

namespace game {

void StartGame::start() {
    OnWaitGame();
}

void StartGame::OnWaitGame() {
    if (GameManager::Instance()) return;
    // The tables and the seeded level must exist before the manager: its creation step reads them.
    // A failed read is already in the log; the game does not start on broken tables.
    if (!DataManager::OnInitData()) return;
    world().instantiate("GameManager");
}

}  // namespace game
