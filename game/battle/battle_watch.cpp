#include "game/battle/battle_watch.h"

#include "engine/object.h"
#include "engine/shared_interface.h"
#include "engine/world.h"
#include "game/battle/battle_stage.h"
#include "game/battle/draw_energys.h"
#include "game/battle/replay_recorder.h"
#include "game/battle/scene_manage.h"
#include "game/rules/game_model.h"

namespace game::battle {

namespace {

constexpr float kOutcomeDelay = 2;
constexpr float kVictoryEffectSeconds = 3;

void decide(BattleStage& stage, Verdict verdict, const WatchHooks& hooks) {
    engine::World& world = stage.world();
    if (verdict == Verdict::Victory)
        world.runGuarded("Effects/shengli", [&] {
            world.destroy(world.instantiate("Effects/shengli", engine::Vec3{}, engine::Quat{}),
                          kVictoryEffectSeconds);
        });
    stage.model().decide(verdict);
    world.service<ReplayRecorder>().decided(verdict);
    if (hooks.decided) hooks.decided(verdict);

    engine::InterfaceRef<BattleStage> ref(&stage);
    auto outcome = hooks.outcome;
    world.delayedCall(kOutcomeDelay, [ref, verdict, outcome] {
        BattleStage* s = ref.get();
        if (!s) return;
        s->model().setOutcome(verdict);
        if (outcome) outcome(verdict);
    });
}

}  // namespace

Verdict WatchFight(BattleStage& stage, size_t lanCount, size_t hongCount, const WatchHooks& hooks) {
    if (stage.model().phase() != rules::Phase::Fighting) return Verdict::None;
    // A battle watched again is decided by its replay, where it was decided: the battle panel
    // still on the stage below the watch does not decide it, nor open a result again.
    if (ReplayRecorder* recorder = stage.world().findService<ReplayRecorder>();
        recorder && recorder->playing() && !hooks.replay)
        return Verdict::None;
    // No blue soldier left is a defeat, also when the red army fell in the same frame: the player
    // has no army left, and a battle must always end.
    if (lanCount == 0) {
        decide(stage, Verdict::Defeat, hooks);
        return Verdict::Defeat;
    }
    if (hongCount == 0) {
        decide(stage, Verdict::Victory, hooks);
        return Verdict::Victory;
    }
    return Verdict::None;
}

Verdict WatchFight(BattleStage& stage, const WatchHooks& hooks) {
    size_t lan = 0, hong = 0;
    if (DrawEnergys* drawing = DrawEnergys::Instance())
        if (engine::SceneObject* parent = drawing->LanParent.get()) lan = parent->childCount();
    if (SceneManage* enemy = SceneManage::Instance.get())
        if (engine::SceneObject* parent = enemy->HongParent.get()) hong = parent->childCount();
    return WatchFight(stage, lan, hong, hooks);
}

}  // namespace game::battle
