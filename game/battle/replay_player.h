#pragma once
// Fights a recorded battle again in a world that has the game running (a fresh one, or the game's
// own): the recorded battlefield and red army, the same time to the battle's start, then every input
// on its step and every step at its recorded length. The driver asks for each step's length and
// steps the world; at the end the fight's state hash must be the recording's.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/battle/battle_watch.h"
#include "game/battle/replay.h"

namespace engine {
class World;
}

namespace game::battle {

class ReplayPlayer {
public:
    enum class Phase { LayOut, Warmup, Battle, Done };

    ReplayPlayer(engine::World& world, Replay replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Clears the blue army and builds the recorded battlefield with the red army of its level. The
    // game must be running (a game manager, a drawing component). False with `error` otherwise.
    bool begin(std::string& error, const WatchHooks& hooks = {});
    // Does what comes before the next step and gives its length; none once the battle is over.
    std::optional<float> nextStep();

    Phase phase() const { return phase_; }
    // Steps since the battle's start (the fight's clock starts at the "fight" event).
    int64_t frame() const { return frame_; }
    int64_t fightStartFrame() const { return fightStart_; }
    // Blue soldiers placed so far.
    int placed() const { return placed_; }
    const Replay& replay() const { return replay_; }
    // Once done: how it ended, on which step, its hash, and whether that is the recording's.
    const std::string& outcome() const { return outcome_; }
    const std::string& hash() const { return hash_; }
    bool matches() const { return phase_ == Phase::Done && hash_ == replay_.hash; }

private:
    void startBattle();
    void apply(const ReplayEvent& e);
    void finish(const std::string& outcome);
    void watch();

    struct InStepWatch {
        bool armed = false;
        std::function<void()> run;
    };

    engine::World& world_;
    Replay replay_;
    WatchHooks hooks_;
    Phase phase_ = Phase::LayOut;
    int64_t warmupLeft_ = 0;
    size_t warmupRun_ = 0;     // the recorded warm-up step run being played
    int64_t warmupInRun_ = 0;  // steps of it played
    int64_t frame_ = 0;
    int64_t fightStart_ = -1;
    size_t nextEvent_ = 0;
    int placed_ = 0;
    std::string outcome_, hash_;
    Verdict verdict_ = Verdict::None;
    std::shared_ptr<InStepWatch> watchInStep_;
};

}  // namespace game::battle
