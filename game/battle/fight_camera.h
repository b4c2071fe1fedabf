#pragma once
// The fight as a player watches it: the camera opens on the fight pose, then eases to frame the
// soldiers still standing (a bounded zoom and pan that never leaves one of them off screen) and
// goes back to the pose once the battle is decided. A stone's impact shakes it a little, and the
// last enemy's fall runs in slow motion for a moment. A world service; the saved switch
// "Data_framing_state" (1, the default, on; 0 off) turns the framing off.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/math.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace game {

class FightCamera {
public:
    explicit FightCamera(engine::World& world);

    // The saved switch.
    bool framingOn() const;

    // The pose stays this long after the fight starts (the wide screens' move takes a second).
    static constexpr float kHoldSeconds = 1.2f;
    // The closest the framing comes, as a share of the pose's distance to the ground.
    static constexpr float kMinDistanceShare = 0.4f;
    // How far the framed point may wander from the pose's, along the ground.
    static constexpr float kMaxPanX = 6, kMaxPanZ = 8;
    // The screen's margins kept free (shares of its width and height): the fight's bar at the top.
    static constexpr float kMarginSide = 0.06f, kMarginTop = 0.14f, kMarginBottom = 0.06f;
    // A soldier's height above his feet, as the framing counts it.
    static constexpr float kSoldierHeight = 1.7f;
    // Per second, how much of the way to the framing the camera goes (eased, whatever the frame rate).
    static constexpr float kEaseRate = 2.0f;
    static constexpr float kReturnSeconds = 0.6f;

    // A stone landed: a short shake, stronger up to a bound when several land together.
    void Impact();
    static constexpr float kShakeSeconds = 0.25f, kShakeAmplitude = 0.35f;
    // The last enemy fell: the game runs at this pace for a moment of real time.
    static constexpr float kSlowScale = 0.3f, kSlowSeconds = 0.7f;

    // Whether every standing soldier, head to feet, lies within the screen's box shrunk by the
    // given margins (shares of its size), seen from `camera` on a screen of that aspect.
    static bool allInView(const engine::Camera& camera, const std::vector<engine::Vec3>& feet, float side,
                          float top, float bottom, float aspect);
    // The feet of every soldier standing, both armies.
    static std::vector<engine::Vec3> standing();

    nlohmann::json dump() const;

private:
    enum class Phase { Idle, Holding, Framing, Returning };
    void step();
    void frame(engine::Camera& camera, float dt);
    void shake(float dt);
    void slowMotion(float dt);

    engine::World& world_;
    Phase phase_ = Phase::Idle;
    float held_ = 0;
    // The fight pose (position, rotation, field of view) taken when the framing starts.
    engine::Vec3 posePosition_;
    engine::Quat poseRotation_;
    float returned_ = 0;
    engine::Vec3 returnFrom_;
    engine::Vec3 framed_;  // where the framing has the camera, before any shake
    float shakeLeft_ = 0, shakeStrength_ = 0;
    float slowLeft_ = 0;
    bool fighting_ = false;
    size_t redBefore_ = 0;
    engine::Vec3 applied_;  // the shake's offset on the camera now
    engine::Vec3 lastSet_;  // where this service left the camera last frame
};

}  // namespace game
