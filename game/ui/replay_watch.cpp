#include "game/ui/replay_watch.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/step_plan.h"
#include "engine/world.h"
#include "game/battle/battle_stage.h"
#include "game/battle/replay_player.h"
#include "game/rules/game_model.h"
#include "uikit/button.h"
#include "uikit/stage.h"
#include "uikit/window.h"

namespace game {

namespace {

constexpr const char* kPackage = "WatchPanel";
// The bottom of the screen holds the controls: a press there is not a drag of the camera.
constexpr float kControlsTop = 0.82f;
constexpr float kDegreesPerPixelX = 0.3f, kDegreesPerPixelY = 0.15f;
constexpr float kLowestPitch = 12, kHighestPitch = 85;
constexpr float kNearest = 12, kFarthest = 80;
constexpr float kZoomPerNotch = 0.9f;
// Seconds of the battle shown at most in one frame at 4x: a slow frame does not run away with it.
constexpr int kMostStepsPerFrame = 8;
// The fight view looks at this point of the ground.
const engine::Vec3 kLookAt{0, 0, -0.3f};

}  // namespace

ReplayWatch::ReplayWatch(engine::World& world) : world_(world) {
    world_.service<engine::StepPlan>().next = [this](float frameSeconds, int index) {
        return next(frameSeconds, index);
    };
    world_.addDumpSection("watch", [this] { return dump(); });
}

ReplayWatch::~ReplayWatch() {
    if (auto* plan = world_.findService<engine::StepPlan>()) plan->next = nullptr;
}

bool ReplayWatch::start(const battle::Replay& replay, std::function<void()> afterBack) {
    if (player_ || !battle::BattleStage::Current()) return false;
    const rules::GameModel& model = rules::GameModel::Of(world_);
    before_ = {model.level(), model.power(), model.phase(), model.verdict(), model.outcome()};
    player_ = std::make_unique<battle::ReplayPlayer>(world_, replay);
    std::string error;
    if (!player_->begin(error)) {
        engine::log::warn("watch again: " + error);
        player_.reset();
        rules::GameModel::Of(world_).setLevel(before_.level);
        return false;
    }
    afterBack_ = std::move(afterBack);
    uikit::Stage& stage = uikit::Stage::current();
    // What was on screen (the battle and result panels, their masks) waits, hidden, untouched.
    covered_.clear();
    for (const auto& child : stage.root().children())
        if (child->visible()) {
            covered_.push_back(child);
            child->setVisible(false);
        }
    stage.addPackage("UI/" + std::string(kPackage));
    window_ = std::make_shared<uikit::Window>(stage);
    window_->setContentPane(stage.createObject(kPackage, "Main"));
    window_->contentPane()->makeFullScreen();
    window_->contentPane()->addRelation(stage.root(), uikit::RelationType::Size);
    window_->setSortingOrder(1000);
    auto button = [&](const char* name, std::function<void()> click) {
        if (auto b = window_->contentPane()->childByPath<uikit::Button>(name)) b->onClick(std::move(click));
    };
    button("btn_pause", [this] {
        setPaused(!paused_);
        refreshButtons();
    });
    button("btn_x05", [this] { setSpeed(0.5f); });
    button("btn_x1", [this] { setSpeed(1); });
    button("btn_x2", [this] { setSpeed(2); });
    button("btn_x4", [this] { setSpeed(4); });
    button("btn_back", [this] { back(); });
    window_->show();
    if (auto title = window_->contentPane()->childByPath("txt_level"))
        title->setText(std::to_string(replay.level));
    paused_ = false;
    speed_ = 1;
    credit_ = 0;
    yaw_ = 0;
    pitch_ = battle::BattleStage::kFightViewEuler.x;
    distance_ = (battle::BattleStage::kFightViewPosition - kLookAt).length();
    dragging_ = steered_ = false;
    refreshButtons();
    return true;
}

void ReplayWatch::back() {
    if (!player_) return;
    // The battle the result is about, as it was: its level, budget, verdict and outcome. Left in
    // the middle, the fight stops where it stands (decided): the survivors keep their places.
    rules::GameModel& model = rules::GameModel::Of(world_);
    model.setLevel(before_.level);
    model.setPower(before_.power);
    model.decide(before_.verdict);
    model.setOutcome(before_.outcome);
    if (before_.phase != rules::Phase::Decided) model.setPhase(before_.phase);
    player_.reset();
    if (window_) {
        window_->hide();
        window_->dispose();
        window_.reset();
    }
    for (const auto& o : covered_) o->setVisible(true);
    covered_.clear();
    if (engine::Camera* camera = world_.mainCamera()) {
        camera->object().setPosition(battle::BattleStage::kFightViewPosition);
        camera->object().setLocalEulerAngles(battle::BattleStage::kFightViewEuler);
    }
    if (auto then = std::move(afterBack_)) {
        afterBack_ = nullptr;
        world_.runGuarded("watch again: back", then);
    }
}

void ReplayWatch::setSpeed(float speed) {
    speed_ = std::clamp(speed, kSpeeds[0], kSpeeds[3]);
    paused_ = false;
    refreshButtons();
}

void ReplayWatch::refreshButtons() {
    if (!window_ || !window_->contentPane()) return;
    auto pane = window_->contentPane();
    const char* names[] = {"btn_x05", "btn_x1", "btn_x2", "btn_x4"};
    for (int i = 0; i < 4; ++i)
        if (auto chosen = pane->childByPath(std::string(names[i]) + "/chosen"))
            chosen->setVisible(!paused_ && speed_ == kSpeeds[i]);
    if (auto mark = pane->childByPath("btn_pause/paused")) mark->setVisible(paused_);
    if (auto mark = pane->childByPath("btn_pause/playing")) mark->setVisible(!paused_);
}

std::optional<float> ReplayWatch::next(float frameSeconds, int index) {
    if (!player_) return index == 0 ? std::optional<float>(frameSeconds) : std::nullopt;
    std::optional<float> step;
    if (player_->phase() == battle::ReplayPlayer::Phase::Done) {
        // Over: the victors stand in their pose as the world runs on.
        if (index == 0) step = frameSeconds;
    } else if (paused_) {
        // A step without time, not even real time (an arrow's tag runs on that): the controls stay
        // alive, the fight stands still.
        if (index == 0) step = 0.0f;
    } else if (player_->fightStartFrame() < 0) {
        // Up to the fight's start nobody moves: it passes at once, unseen.
        step = player_->nextStep();
    } else {
        if (index == 0) credit_ += double(frameSeconds) * speed_;
        const float length = player_->replay().stepSeconds(player_->frame());
        if (index < kMostStepsPerFrame && credit_ + 1e-9 >= length) {
            credit_ -= length;
            step = player_->nextStep();
        } else if (index == kMostStepsPerFrame) {
            credit_ = 0;  // behind: the rest is dropped, not caught up later
        } else if (index == 0) {
            // A frame that owes the battle no step (a display faster than the steps, or half
            // speed) still takes one without time, as a pause does: a tap on the controls is
            // answered in the frame it came, not lost between two steps.
            step = 0.0f;
        }
    }
    // The camera follows the finger after the frame's steps (and any tween of them).
    if (!step) steerCamera(frameSeconds);
    return step;
}

void ReplayWatch::steerCamera(float /*frameSeconds*/) {
    engine::Camera* camera = world_.mainCamera();
    if (!camera || !player_ || player_->fightStartFrame() < 0) return;
    engine::Input& input = world_.input();
    const engine::Screen& screen = world_.screen();
    const auto& touches = input.touches();
    const engine::Vec2 at = input.pointerPosition();
    if (touches.size() >= 2) {
        // Two fingers pinch: apart comes closer, together goes away; a turn starts afresh after.
        const float spread = std::hypot(touches[0].at.x - touches[1].at.x, touches[0].at.y - touches[1].at.y);
        if (pinchSpread_ > 0 && spread > 0) {
            distance_ = std::clamp(distance_ * pinchSpread_ / spread, kNearest, kFarthest);
            steered_ = true;
        }
        pinchSpread_ = spread;
        dragging_ = false;
    } else if (pinchSpread_ = 0; input.pointerHeld()) {
        // One finger (or the mouse) turns the camera.
        if (!dragging_ && at.y < kControlsTop * float(screen.height)) {
            dragging_ = true;
            dragX_ = at.x;
            dragY_ = at.y;
        } else if (dragging_) {
            yaw_ += (at.x - dragX_) * kDegreesPerPixelX;
            pitch_ = std::clamp(pitch_ + (at.y - dragY_) * kDegreesPerPixelY, kLowestPitch, kHighestPitch);
            dragX_ = at.x;
            dragY_ = at.y;
            steered_ = true;
        }
    } else {
        dragging_ = false;
    }
    if (input.wheel() != 0) {
        distance_ = std::clamp(distance_ * std::pow(kZoomPerNotch, input.wheel()), kNearest, kFarthest);
        steered_ = true;
    }
    if (!steered_) return;
    const float yaw = yaw_ * engine::kDeg2Rad, pitch = pitch_ * engine::kDeg2Rad;
    const engine::Vec3 offset{-std::sin(yaw) * std::cos(pitch) * distance_, std::sin(pitch) * distance_,
                              -std::cos(yaw) * std::cos(pitch) * distance_};
    camera->object().setPosition(kLookAt + offset);
    camera->object().setLocalEulerAngles({pitch_, yaw_, 0});
}

nlohmann::json ReplayWatch::dump() const {
    nlohmann::json out;
    out["watching"] = watching();
    if (!player_) return out;
    const char* phases[] = {"lay-out", "warm-up", "battle", "done"};
    out["phase"] = phases[int(player_->phase())];
    out["frame"] = player_->frame();
    out["fight_start"] = player_->fightStartFrame();
    out["end_frame"] = player_->replay().endFrame;
    out["paused"] = paused_;
    out["speed"] = speed_;
    out["camera"] = {{"yaw", yaw_}, {"pitch", pitch_}, {"distance", distance_}};
    out["fingers"] = world_.input().touches().size();
    if (player_->phase() == battle::ReplayPlayer::Phase::Done) {
        out["outcome"] = player_->outcome();
        out["hash"] = player_->hash();
        out["matches"] = player_->matches();
    }
    return out;
}

}  // namespace game
