#pragma once
// Watching a battle again, in the game's own world: the recorded battle is fought again from its
// start (the drawing phase passes unseen), shown from the fight's start over the battlefield with
// pause, 0.5x to 4x, a drag to orbit the camera and the wheel to zoom; back returns to the screen it
// came from. Nothing saved is touched and nothing is paid: the battle is only fought.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "game/battle/replay.h"
#include "game/rules/battle_phase.h"

namespace engine {
class World;
}
namespace uikit {
class Object;
class Window;
}  // namespace uikit

namespace game {

namespace battle {
class ReplayPlayer;
}

class ReplayWatch {
public:
    explicit ReplayWatch(engine::World& world);
    ~ReplayWatch();

    // Starts watching `replay`; false (and a log line) when the game cannot play it now. `afterBack`
    // runs once the screen it came from is shown again (to set its battlefield back up).
    bool start(const battle::Replay& replay, std::function<void()> afterBack = {});
    // Back to the screen it came from.
    void back();
    bool watching() const { return bool(player_); }

    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void setSpeed(float speed);
    float speed() const { return speed_; }

    nlohmann::json dump() const;

    static constexpr float kSpeeds[] = {0.5f, 1, 2, 4};

private:
    std::optional<float> next(float frameSeconds, int index);
    void steerCamera(float frameSeconds);
    void refreshButtons();

    engine::World& world_;
    std::unique_ptr<battle::ReplayPlayer> player_;
    std::shared_ptr<uikit::Window> window_;
    // What the watch covered, to be shown again.
    std::vector<std::shared_ptr<uikit::Object>> covered_;
    std::function<void()> afterBack_;
    // The battle the screen below is about, given back as it was.
    struct Before {
        int32_t level = 0, power = 0;
        rules::Phase phase = rules::Phase::Home;
        rules::Verdict verdict = rules::Verdict::None, outcome = rules::Verdict::None;
    } before_;
    bool paused_ = false;
    float speed_ = 1;
    double credit_ = 0;  // game seconds the watch owes the battle
    // The camera's orbit around the battlefield's centre.
    float yaw_ = 0, pitch_ = 54, distance_ = 40;
    bool dragging_ = false;
    float dragX_ = 0, dragY_ = 0;
    float pinchSpread_ = 0;  // pixels between the two fingers last frame; 0: no pinch
    bool steered_ = false;
};

}  // namespace game
