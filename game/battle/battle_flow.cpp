#include "game/battle/battle_flow.h"

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/draw_energys.h"
#include "game/battle/replay_recorder.h"
#include "game/data/data_manager.h"
#include "game/shell/game_manager.h"

namespace game::battle {

namespace {

constexpr float kWideScreen = 0.562f;
const engine::Vec3 kWideFightPosition{0, 28, -20};
constexpr float kWideMoveSeconds = 1;

}  // namespace

void ResetPower(GameManager& manager) {
    manager.game_power = DataManager::LevelRecord(manager.game_Level).Power;
}

void BeginBattle(GameManager& manager) {
    manager.Over_State = 0;
    manager.OnFightCamera();
    manager.world().service<ReplayRecorder>().battleBegun(manager);
}

void OpenDrawing() {
    if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->isDrawWar = true;
}

void StartFight(GameManager& manager, const std::function<void()>& beforeFight) {
    engine::World& w = manager.world();
    const engine::Screen& screen = w.screen();
    float ratio = screen.height > 0 ? float(screen.width) / float(screen.height) : 0;
    engine::log::info("屏幕比例============" + std::to_string(screen.width) + "     " +
                      std::to_string(screen.height) + "    " + std::to_string(ratio));
    if (manager.isPlayerSL) return;  // decided already: a second tap decides nothing again
    if (ratio > kWideScreen)
        if (engine::Camera* camera = w.mainCamera())
            w.tweens().moveTo(camera->object(), kWideFightPosition, kWideMoveSeconds);
    if (beforeFight) beforeFight();
    if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->isDrawWar = false;
    manager.isFireGame = true;
    w.service<ReplayRecorder>().fightStarted();
}

}  // namespace game::battle
