#include "game/battle/replay_recorder.h"

#include <chrono>
#include <ctime>

#include "engine/log.h"
#include "engine/platform/durable_files.h"
#include "engine/world.h"
#include "game/battle/battle_stage.h"
#include "game/battle/battle_watch.h"
#include "game/battle/content_hash.h"
#include "game/battle/fight_hash.h"
#include "game/battle/target_index.h"
#include "game/data/saved_state.h"
#include "game/rules/game_model.h"

namespace game::battle {

namespace {

std::string utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

ReplayRecorder::ReplayRecorder(engine::World& world) : world_(world) {
    // After everything else of a step: its length, once the step is one of the battle's.
    world_.addSystem(
        engine::Phase::LateUpdate,
        [this](engine::World& w) {
            lastStepTime_ = w.time().time;
            // The time from the army's lay-out to the battle's start, step by step as it came. In
            // game seconds: while an advert covers the home screen, frames pass but the red army's
            // clocks stand still, and a replay's steps are game time throughout.
            if (state_ == State::Armed) {
                const int64_t waited = int64_t(w.time().frameCount) - armyFrame_;
                if (waited > warmupCount_) {
                    warmup_.addWarmupStep(w.time().deltaTime);
                    ++warmupCount_;
                }
            }
            if (state_ != State::Battle) return;
            const int64_t done = int64_t(w.time().frameCount) - origin_;
            if (done > current_.stepCount()) current_.addStep(w.time().unscaledDeltaTime);
        },
        1000);
    // A bug report names the battle: its replay and the dump together reproduce the fight.
    world_.addDumpSection("replay", [this] {
        nlohmann::json out;
        out["recording"] = state_ == State::Battle;
        out["playing"] = paused_;
        out["last_file"] = lastFile_.empty() ? nlohmann::json() : nlohmann::json(lastFile_.string());
        out["last_outcome"] = last_ ? nlohmann::json(last_->outcome) : nlohmann::json();
        out["last_hash"] = last_ ? nlohmann::json(last_->hash) : nlohmann::json();
        if (state_ == State::Battle) {
            out["level"] = current_.level;
            out["battlefield"] = current_.battlefield;
            out["frame"] = frameNow();
            out["events"] = current_.events.size();
        }
        if (!lastError_.empty()) out["error"] = lastError_;
        return out;
    });
}

int64_t ReplayRecorder::frameNow() const {
    // Done in a step's input phase, it acts as if done before that step.
    return int64_t(world_.time().frameCount) - (world_.beforeUpdates() ? 1 : 0) - origin_;
}

double ReplayRecorder::completedTime() const {
    return world_.beforeUpdates() ? lastStepTime_ : world_.time().time;
}

void ReplayRecorder::armyLaidOut(int /*level*/) {
    if (paused_) return;
    // A new army (the next battle's, or a debug key's) starts the count afresh.
    state_ = State::Armed;
    origin_ = 0;
    armyFrame_ = frameNow();
    armyTime_ = completedTime();
    warmup_ = Replay{};
    warmupCount_ = 0;
}

void ReplayRecorder::battleBegun(BattleStage& stage) {
    if (paused_ || state_ != State::Armed) return;
    const int64_t begin = frameNow();
    current_ = Replay{};
    current_.recorded = utcNow();
    // The content's hash (every fight-shaping asset read and hashed) is taken when a replay is
    // asked for: a battle command that keeps none never pays for it.
    current_.level = stage.model().level();
    current_.battlefield = stage.builtScene();
    current_.seed = world_.seed();
    current_.upgrade = data::SavedState(world_.prefs()).totalUpgrades();
    current_.power = stage.model().power();
    current_.literalTargeting = world_.service<TargetIndex>().mode == Targeting::Literal;
    current_.warmupFrames = begin - armyFrame_;
    current_.warmupSeconds = completedTime() - armyTime_;
    // Begun within a step's updates: that step is the warm-up's last, and its length is known.
    for (; warmupCount_ < current_.warmupFrames; ++warmupCount_)
        warmup_.addWarmupStep(world_.time().deltaTime);
    if (warmupCount_ == current_.warmupFrames) current_.warmupSteps = std::move(warmup_.warmupSteps);
    warmup_ = Replay{};
    warmupCount_ = 0;
    origin_ = begin;
    state_ = State::Battle;
}

void ReplayRecorder::placed(int type, const engine::Vec3& at, float attack, float blood) {
    if (paused_ || muted_ || state_ != State::Battle) return;
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Place;
    e.frame = frameNow();
    e.type = type;
    e.x = at.x;
    e.y = at.y;
    e.z = at.z;
    e.attack = attack;
    e.blood = blood;
    current_.events.push_back(e);
}

void ReplayRecorder::undone() {
    if (paused_ || muted_ || state_ != State::Battle) return;
    current_.events.push_back({ReplayEvent::Kind::Undo, frameNow()});
}

void ReplayRecorder::sandbox(int perSide) {
    if (paused_ || state_ != State::Battle) return;
    ReplayEvent e{ReplayEvent::Kind::Sandbox, frameNow()};
    e.type = perSide;
    current_.events.push_back(e);
}

void ReplayRecorder::fightStarted() {
    if (paused_ || state_ != State::Battle) return;
    current_.events.push_back({ReplayEvent::Kind::Fight, frameNow()});
}

void ReplayRecorder::decided(Verdict verdict) {
    if (paused_ || state_ != State::Battle) return;
    finish(verdict == Verdict::Victory ? "victory" : "defeat");
}

void ReplayRecorder::timedOut() {
    if (paused_ || state_ != State::Battle) return;
    finish("timeout");
}

void ReplayRecorder::finish(const std::string& outcome) {
    const int64_t end = frameNow();
    // Decided within a step's updates: that step is the battle's last, and its length is known.
    while (current_.stepCount() < end) current_.addStep(world_.time().unscaledDeltaTime);
    current_.outcome = outcome;
    current_.endFrame = end;
    current_.endWithinStep = world_.stepping() && !world_.beforeUpdates();
    current_.hash = HashText(FightHash(outcome, end));
    state_ = State::Idle;
    last_ = std::move(current_);
    current_ = Replay{};
    lastFile_.clear();
    if (folder_) write();
}

const std::optional<Replay>& ReplayRecorder::lastReplay() {
    if (last_ && last_->content.empty()) last_->content = ContentHash(world_.resources().root());
    return last_;
}

void ReplayRecorder::write() {
    lastReplay();  // with its content's hash
    std::filesystem::path file = NewReplayFile(*folder_, last_->recorded);
    std::string error;
    if (!SaveReplay(*last_, file, error)) {
        // Said once, and once more when it works again (as the save does).
        if (lastError_.empty()) engine::log::warn("replay: " + error + "; the battle is not kept");
        lastError_ = error;
        return;
    }
    if (!lastError_.empty()) engine::log::info("replay: battles are written again");
    lastError_.clear();
    PruneReplays(*folder_);
    engine::platform::durableFilesWritten();
    lastFile_ = file;
    engine::log::info("replay: " + file.string());
}

}  // namespace game::battle
