/*
 * Moves one battle through its phases by way of the stage's model, and keeps the camera and the
 * replay recorder in step with it. The battle command shows the full order: ResetPower,
 * BeginBattle, OpenDrawing, StartFight.
 */
#include "game/battle/battle_flow.h"

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/battle_stage.h"
#include "game/battle/draw_energys.h"
#include "game/battle/replay_recorder.h"
#include "game/rules/game_model.h"

namespace game::battle {

namespace {

// Width divided by height. 1080 by 1920 gives 0.5625 and already counts as wide; 1080 by 2400
// gives 0.45 and does not.
constexpr float kWideScreen = 0.562f;
const engine::Vec3 kWideFightPosition{0, 28, -20};
constexpr float kWideMoveSeconds = 1;

}  // namespace

void ResetPower(BattleStage& stage) {
    stage.model().resetPower();
}

void BeginBattle(BattleStage& stage) {
    stage.model().beginBattle();
    stage.OnFightCamera();
    stage.world().service<ReplayRecorder>().battleBegun(stage);
}

void OpenDrawing() {
    if (DrawEnergys* drawing = DrawEnergys::Instance()) rules::GameModel::Of(drawing->world()).openDrawing();
}

void StartFight(BattleStage& stage, const std::function<void()>& beforeFight) {
    engine::World& w = stage.world();
    const engine::Screen& screen = w.screen();
    // A screen without height gives 0, which avoids the division and leaves the camera where it
    // is.
    float ratio = screen.height > 0 ? float(screen.width) / float(screen.height) : 0;
    engine::log::info("屏幕比例============" + std::to_string(screen.width) + "     " +
                      std::to_string(screen.height) + "    " + std::to_string(ratio));
    rules::GameModel& model = stage.model();
    if (model.phase() == rules::Phase::Decided) return;  // a second tap decides nothing again
    if (ratio > kWideScreen)
        if (engine::Camera* camera = w.mainCamera())
            w.tweens().moveTo(camera->object(), kWideFightPosition, kWideMoveSeconds);
    if (beforeFight) beforeFight();
    // Drawing ends as the fight starts.
    model.startFight();
    // Told only once the model has started the fight, so a call turned away above does not reach
    // the recorder.
    w.service<ReplayRecorder>().fightStarted();
}

}  // namespace game::battle
