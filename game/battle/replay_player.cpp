/*
 * Drives a recorded battle through a world that is already running. The caller runs begin, then
 * asks nextStep for a length and steps the world by it until none comes back. The phases go from
 * lay-out through warm-up and battle to done, and inputs are applied between steps, before the
 * step that follows them. The end is judged either between steps or by a system inside the last
 * step, and both ways share one verdict. The recorder is paused for as long as the player lives.
 */
#include "game/battle/replay_player.h"

#include "engine/world.h"
#include "game/battle/battle_flow.h"
#include "game/battle/battle_stage.h"
#include "game/battle/draw_energys.h"
#include "game/battle/fight_hash.h"
#include "game/battle/people.h"
#include "game/battle/replay_recorder.h"
#include "game/battle/sandbox.h"
#include "game/battle/scene_manage.h"
#include "game/battle/target_index.h"
#include "game/rules/game_model.h"

namespace game::battle {

namespace {

constexpr float kLayOutStep = 1.0f / 60.0f;

}  // namespace

ReplayPlayer::ReplayPlayer(engine::World& world, Replay replay)
    : world_(world), replay_(std::move(replay)), watchInStep_(std::make_shared<InStepWatch>()) {
    world_.service<ReplayRecorder>().pause(true);
    // Systems stay with the world: this one does nothing once the player is gone.
    world_.addSystem(
        engine::Phase::AfterUpdate,
        [watch = std::weak_ptr<InStepWatch>(watchInStep_)](engine::World&) {
            // Armed for one step at a time and disarmed before it runs. The locked pointer keeps
            // the watch alive during the call.
            if (auto w = watch.lock(); w && w->armed) {
                w->armed = false;
                w->run();
            }
        },
        1000);
    watchInStep_->run = [this] { watch(); };
}

void ReplayPlayer::watch() {
    BattleStage* stage = BattleStage::Current();
    // The first verdict stands; later calls change nothing.
    if (!stage || verdict_ != Verdict::None) return;
    size_t lan = 0, hong = 0;
    if (DrawEnergys* drawing = DrawEnergys::Instance())
        if (engine::SceneObject* parent = drawing->LanParent.get()) lan = parent->childCount();
    if (SceneManage* enemy = SceneManage::Instance.get())
        if (engine::SceneObject* parent = enemy->HongParent.get()) hong = parent->childCount();
    verdict_ = WatchFight(*stage, lan, hong, hooks_);
}

ReplayPlayer::~ReplayPlayer() {
    world_.service<ReplayRecorder>().pause(false);
}

bool ReplayPlayer::begin(std::string& error, const WatchHooks& hooks) {
    hooks_ = hooks;
    // Set whatever the caller passed in.
    hooks_.replay = true;
    BattleStage* stage = BattleStage::Current();
    DrawEnergys* drawing = DrawEnergys::Instance();
    if (!stage || !drawing) {
        error = "the game is not running";
        return false;
    }
    world_.service<TargetIndex>().mode = replay_.literalTargeting ? Targeting::Literal : Targeting::Indexed;
    bool built = world_.runGuarded("replay set-up", [&] {
        drawing->OnCleanList();
        rules::GameModel& model = stage->model();
        // The old fight is stopped and the level set before the scene is created, since the red
        // army depends on the level.
        model.stopFight();
        model.setLevel(replay_.level);
        stage->OnCreateScene(replay_.battlefield);
    });
    if (!built) {
        error = "battlefield " + std::to_string(replay_.battlefield) + " could not be built";
        return false;
    }
    phase_ = Phase::LayOut;
    return true;
}

std::optional<float> ReplayPlayer::nextStep() {
    if (phase_ == Phase::LayOut) {
        // The red army is laid out on the battlefield's first step; the warm-up counts from there.
        SceneManage* enemy = SceneManage::Instance.get();
        // Asked again until the red army has started; these steps are not counted as warm-up.
        if (!enemy || !enemy->started()) return kLayOutStep;
        phase_ = Phase::Warmup;
        warmupLeft_ = replay_.warmupFrames;
        warmupRun_ = 0;
        warmupInRun_ = 0;
    }
    if (phase_ == Phase::Warmup) {
        // With 3 warm-up frames in runs of 2 steps at 0.02 and 1 at 0.03, three calls give 0.02,
        // 0.02 and 0.03, and the fourth starts the battle. With 0 frames the battle starts at
        // once, so the division below never sees a zero count.
        if (warmupLeft_ > 0) {
            --warmupLeft_;
            // The recorded steps, run by run (a long wait on the home screen is many runs).
            const std::vector<StepRun>& runs = replay_.warmupSteps;
            if (warmupRun_ < runs.size()) {
                const float seconds = runs[warmupRun_].seconds;
                if (++warmupInRun_ == runs[warmupRun_].count) {
                    ++warmupRun_;
                    warmupInRun_ = 0;
                }
                return seconds;
            }
            // A file without its warm-up steps: equal steps of the recorded time.
            return float(replay_.warmupSeconds / double(replay_.warmupFrames));
        }
        startBattle();
    }
    if (phase_ != Phase::Battle) return std::nullopt;

    // Events must be in ascending frame order: one whose frame has passed never matches and holds
    // back those behind it. Several on one frame are applied in their stored order, and those on
    // the end frame still come before the verdict.
    while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame == frame_)
        apply(replay_.events[nextEvent_++]);
    // The battle is watched where it was: between two steps (the battle command), or within the
    // end frame's step after its updates (the battle panel), before that step's attack ticks.
    if (frame_ >= replay_.endFrame) {
        if (!replay_.endWithinStep) watch();
        finish(verdict_ == Verdict::Victory ? "victory" : verdict_ == Verdict::Defeat ? "defeat" : "timeout");
        return std::nullopt;
    }
    // frame_ counts finished steps here, so with an end frame of 300 the watch is armed at 299,
    // for the 300th step.
    watchInStep_->armed = replay_.endWithinStep && frame_ + 1 == replay_.endFrame;
    return replay_.stepSeconds(frame_++);
}

void ReplayPlayer::startBattle() {
    phase_ = Phase::Battle;
    frame_ = 0;
    BattleStage* stage = BattleStage::Current();
    if (!stage) return;
    world_.runGuarded("replay: the battle's start", [&] {
        // The budget must be the recorded one before the battle begins.
        stage->model().setPower(replay_.power);
        BeginBattle(*stage);
        OpenDrawing();
    });
}

void ReplayPlayer::apply(const ReplayEvent& e) {
    BattleStage* stage = BattleStage::Current();
    DrawEnergys* drawing = DrawEnergys::Instance();
    SceneManage* enemy = SceneManage::Instance.get();
    if (!stage || !drawing) return;
    world_.runGuarded("replay input", [&] {
        switch (e.kind) {
            case ReplayEvent::Kind::Place: {
                // A placement may add no soldier; comparing the sizes keeps the count right and
                // the previous soldier's stats untouched.
                const size_t before = drawing->lan_people_list.size();
                drawing->OnSelectPrefab(e.type);
                drawing->placeSoldier({e.x, e.y, e.z});
                // The stats it fought with, whatever the player's upgrade step is now.
                if (drawing->lan_people_list.size() > before) ++placed_;
                if (drawing->lan_people_list.size() > before)
                    if (engine::SceneObject* soldier = drawing->lan_people_list.back().get())
                        if (People* p = soldier->getComponent<People>()) {
                            p->attack = e.attack;
                            p->blood = e.blood;
                        }
                break;
            }
            case ReplayEvent::Kind::Undo:
                drawing->BackLast();
                break;
            case ReplayEvent::Kind::Fight:
                fightStart_ = frame_;
                StartFight(*stage);
                break;
            case ReplayEvent::Kind::Sandbox:
                // For this kind, type holds the soldiers a side, not a unit type.
                if (enemy) placed_ += PlaceSandbox(*stage, *drawing, *enemy, e.type, replay_.level);
                break;
        }
    });
}

void ReplayPlayer::finish(const std::string& outcome) {
    phase_ = Phase::Done;
    outcome_ = outcome;
    // The recorder hashes its outcome and end frame the same way, so a different ending or step
    // shows as a mismatch even if the soldiers agree.
    hash_ = HashText(FightHash(outcome, frame_));
}

}  // namespace game::battle
