#pragma once
// Records every battle of a world as a replay: told by the battle's own steps (the red army's
// lay-out, the battle's start, each soldier placed or undone, the fight's start, the verdict), it
// notes each on the step it came and the length of every step, and at the end writes the file: the
// game's into its data folder (the newest 20 kept), `tinyfront battle --record` where it is asked.

#include <filesystem>
#include <optional>
#include <string>

#include "game/battle/replay.h"

namespace engine {
class World;
struct Vec3;
}  // namespace engine

namespace game::rules {
enum class Verdict;
}

namespace game::battle {

using Verdict = rules::Verdict;

class BattleStage;

class ReplayRecorder {
public:
    explicit ReplayRecorder(engine::World& world);

    // Where finished battles are written (the game's data folder; the newest 20 kept). Without one
    // a battle is only kept in memory (lastReplay).
    void keepIn(const std::filesystem::path& folder) { folder_ = folder; }
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    // While a replay is played its inputs are not recorded again, nor the sandbox's own drawing.
    void pause(bool paused) { paused_ = paused; }
    void mute(bool muted) { muted_ = muted; }
    bool playing() const { return paused_; }

    // The battle's steps tell it what happened.
    void armyLaidOut(int level);
    void battleBegun(BattleStage& stage);
    void placed(int type, const engine::Vec3& at, float attack, float blood);
    void undone();
    void sandbox(int perSide);
    void fightStarted();
    void decided(Verdict verdict);
    // The battle command's battle that ran out of time: ends as it stands.
    void timedOut();

    // The file the last finished battle went to (empty when none was written), for the dump.
    const std::filesystem::path& lastFile() const { return lastFile_; }
    // The last finished battle, written or not.
    const std::optional<Replay>& lastReplay();
    // Its end hash (empty when no battle finished): all the battle command's line needs.
    std::string lastHash() const { return last_ ? last_->hash : std::string(); }
    bool recording() const { return state_ == State::Battle; }
    // Why the last write failed; empty once one works.
    const std::string& lastError() const { return lastError_; }

private:
    enum class State { Idle, Armed, Battle };
    // Steps after the battle's start at which something done now takes effect.
    int64_t frameNow() const;
    double completedTime() const;
    void finish(const std::string& outcome);
    void write();

    engine::World& world_;
    State state_ = State::Idle;
    bool paused_ = false;
    bool muted_ = false;
    std::optional<std::filesystem::path> folder_;
    int64_t armyFrame_ = 0;
    double armyTime_ = 0;
    int64_t origin_ = 0;
    double lastStepTime_ = 0;
    Replay warmup_;  // only its warm-up steps, while the army waits for the battle
    int64_t warmupCount_ = 0;
    Replay current_;
    std::optional<Replay> last_;
    std::filesystem::path lastFile_;
    std::string lastError_;
};

}  // namespace game::battle
