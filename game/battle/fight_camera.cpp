/*
 * Moves the main camera through a fight, once per frame in LateUpdate, with a four-phase state
 * machine. step() first checks for the last enemy's fall and starts slow motion, then removes last
 * frame's shake to find the base position, lets the current phase replace that base, and adds a
 * new shake on top. frame() works out the closest allowed view and eases framed_ toward it. The
 * timers run on unscaled time, so slow motion does not stretch them. Only the camera's position is
 * written here, not its rotation or field of view.
 */
#include "game/battle/fight_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/battle_stage.h"
#include "game/battle/draw_energys.h"
#include "game/battle/scene_manage.h"
#include "game/data/saved_state.h"
#include "game/rules/game_model.h"

namespace game {

namespace {

using engine::Quat;
using engine::Vec3;

struct View {
    Vec3 position;
    Quat rotation;
    float fov = 50, aspect = 0.5f;
};

// Half a soldier's width: his shoulders must be in view too, not only his middle.
constexpr float kSoldierHalfWidth = 0.35f;

size_t childCount(const engine::ObjectRef& parent) {
    const engine::SceneObject* o = parent.get();
    return o ? o->childCount() : 0;
}

// Tests each soldier's feet and head in camera space, where the screen spans -1 to 1. A margin is
// a share of the full span, so it counts twice: 0.06 at the side leaves 0.88 of each half. An
// empty list counts as in view.
bool inView(const View& v, const std::vector<Vec3>& feet, float side, float top, float bottom) {
    const float tanV = std::tan(v.fov * engine::kDeg2Rad * 0.5f), tanH = tanV * v.aspect;
    const Quat toLocal = v.rotation.inverse();
    for (const Vec3& foot : feet)
        for (float h : {0.0f, FightCamera::kSoldierHeight}) {
            const Vec3 l = toLocal * (foot + Vec3{0, h, 0} - v.position);
            if (l.z <= 0.5f) return false;
            if ((std::abs(l.x) + kSoldierHalfWidth) / (l.z * tanH) > 1 - 2 * side) return false;
            const float ny = l.y / (l.z * tanV);
            if (ny > 1 - 2 * top || ny < -(1 - 2 * bottom)) return false;
        }
    return true;
}

}  // namespace

FightCamera::FightCamera(engine::World& world) : world_(world) {
    world.addSystem(engine::Phase::LateUpdate, [this](engine::World&) { step(); });
}

bool FightCamera::framingOn() const {
    return data::SavedState(world_.prefs()).framingOn();
}

std::vector<Vec3> FightCamera::standing() {
    std::vector<Vec3> feet;
    auto add = [&](const engine::SceneObject* parent) {
        if (!parent) return;
        for (const engine::SceneObject* soldier : parent->children())
            if (!soldier->isDestroyed()) feet.push_back(soldier->position());
    };
    if (DrawEnergys* drawing = DrawEnergys::Instance()) add(drawing->LanParent.get());
    if (SceneManage* enemy = SceneManage::Instance.get()) add(enemy->HongParent.get());
    return feet;
}

bool FightCamera::allInView(const engine::Camera& camera, const std::vector<Vec3>& feet, float side,
                            float top, float bottom, float aspect) {
    return inView({camera.object().position(), camera.object().rotation(), camera.fieldOfView, aspect}, feet,
                  side, top, bottom);
}

void FightCamera::Impact() {
    if (!world_.drawn()) return;
    shakeLeft_ = kShakeSeconds;
    // The first stone gives strength 1, a second during the same shake is capped at 1.6; shake()
    // resets it to 0 once the shake has ended.
    shakeStrength_ = std::min(shakeStrength_ + 1.0f, 1.6f);
}

void FightCamera::step() {
    if (!world_.drawn() || world_.time().paused) return;
    battle::BattleStage* stage = battle::BattleStage::Current();
    engine::Camera* camera = world_.mainCamera();
    if (!stage || !camera) return;
    const rules::Phase phase = stage->model().phase();
    const float dt = world_.time().unscaledDeltaTime;
    engine::SceneObject& o = camera->object();

    // The last enemy's fall: a victory decided while the red army still stood a frame ago.
    const size_t red = SceneManage::Instance ? childCount(SceneManage::Instance->HongParent) : 0;
    // fighting_ and redBefore_ still hold last frame's values here, so this must stay ahead of
    // their update below; otherwise the change would never be seen.
    if (fighting_ && phase == rules::Phase::Decided && red == 0 && redBefore_ > 0) {
        slowLeft_ = kSlowSeconds;
        world_.time().timeScale = kSlowScale;
    }
    fighting_ = phase == rules::Phase::Fighting;
    redBefore_ = red;
    slowMotion(dt);

    // Someone else (a camera move) placed the camera since our last frame: that is the base.
    if (!(o.position() == lastSet_)) applied_ = {};
    // Without taking the old offset off, each frame's shake would add to the last and the camera
    // would drift.
    Vec3 base = o.position() - applied_;
    switch (phase_) {
        case Phase::Idle:
            if (fighting_) {
                phase_ = Phase::Holding;
                held_ = 0;
            }
            break;
        case Phase::Holding:
            held_ += dt;
            if (!fighting_) {
                phase_ = Phase::Idle;
            } else if (held_ >= kHoldSeconds && framingOn()) {
                // The pose is taken from the base, free of shake, and framed_ starts there so the
                // first framing step does not jump.
                posePosition_ = base;
                poseRotation_ = o.rotation();
                framed_ = base;
                phase_ = Phase::Framing;
            }
            break;
        case Phase::Framing:
            if (!fighting_ || !framingOn()) {
                phase_ = Phase::Returning;
                returned_ = 0;
                returnFrom_ = framed_;
            } else {
                frame(*camera, dt);
            }
            base = framed_;
            break;
        // A return runs to its end even if a new fight starts meanwhile; Idle picks that fight up
        // on the next frame.
        case Phase::Returning: {
            returned_ += dt;
            const float k = std::min(1.0f, returned_ / kReturnSeconds);
            framed_ = Vec3::lerp(returnFrom_, posePosition_, engine::applyEase(engine::Ease::OutQuad, k));
            base = framed_;
            if (k >= 1) phase_ = Phase::Idle;
            break;
        }
    }
    shake(dt);
    o.setPosition(base + applied_);
    lastSet_ = o.position();
}

void FightCamera::frame(engine::Camera& camera, float dt) {
    const std::vector<Vec3> feet = standing();
    if (feet.empty()) return;
    const engine::Screen& screen = world_.screen();
    const float aspect = screen.height > 0 ? float(screen.width) / float(screen.height) : 0.5f;
    const Quat& rot = poseRotation_;
    const Vec3 right = rot * Vec3{1, 0, 0}, up = rot * Vec3{0, 1, 0}, forward = rot * Vec3{0, 0, 1};
    if (forward.y > -0.05f) return;  // a camera not looking down has no ground to frame

    // The pose looks at g0 from d0 away; the framing looks at the soldiers' middle from as close as
    // it may while all of them stay within the margins.
    const float d0 = -posePosition_.y / forward.y;
    const Vec3 g0 = posePosition_ + forward * d0;
    float x0 = feet[0].x, x1 = x0, z0 = feet[0].z, z1 = z0;
    for (const Vec3& p : feet) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    // Soldiers spread from x 4 to 12 have their middle at 8; with g0.x at 0 the look point stops
    // at 6.
    const Vec3 look{std::clamp((x0 + x1) * 0.5f, g0.x - kMaxPanX, g0.x + kMaxPanX), 0,
                    std::clamp((z0 + z1) * 0.5f, g0.z - kMaxPanZ, g0.z + kMaxPanZ)};
    const float tanV = std::tan(camera.fieldOfView * engine::kDeg2Rad * 0.5f), tanH = tanV * aspect;
    const float sx = 1 - 2 * kMarginSide, st = 1 - 2 * kMarginTop, sb = 1 - 2 * kMarginBottom;
    float need = 0;
    for (const Vec3& foot : feet)
        for (float h : {0.0f, kSoldierHeight}) {
            const Vec3 p = foot + Vec3{0, h, 0} - look;
            const float lx = std::abs(Vec3::dot(right, p)) + kSoldierHalfWidth, ly = Vec3::dot(up, p);
            const float lz = Vec3::dot(forward, p);
            // From distance d back, a point has depth d + lz, so each margin asks for d of at
            // least its term minus lz. The 1.0 keeps every point at least one unit in front of the
            // camera. The largest need over all points wins.
            need =
                std::max(need, std::max({lx / (tanH * sx), ly / (tanV * st), -ly / (tanV * sb), 1.0f}) - lz);
        }
    // With d0 at 20 the camera comes no closer than 8. There is no upper bound, so a wide spread
    // can push it farther out than the pose.
    const float d = std::max(need, d0 * kMinDistanceShare);
    const Vec3 target = look - forward * d;

    // Eased; a step that would leave someone out of view goes further, up to the framing itself.
    View view{framed_, rot, camera.fieldOfView, aspect};
    // The exponential makes the pace independent of frame rate: at 60 frames a second k is about
    // 0.033.
    float k = 1 - std::exp(-kEaseRate * dt);
    for (;;) {
        view.position = Vec3::lerp(framed_, target, k);
        if (k >= 1 || inView(view, feet, kMarginSide * 0.5f, kMarginTop * 0.5f, kMarginBottom * 0.5f)) break;
        // From 0.033 k goes to about 0.076, 0.16, 0.33, 0.67 and then 1. The added 0.01 gets it
        // moving even from 0, so the loop ends.
        k = std::min(1.0f, k * 2 + 0.01f);
    }
    framed_ = view.position;
}

void FightCamera::shake(float dt) {
    if (shakeLeft_ <= 0) {
        applied_ = {};
        shakeStrength_ = 0;
        return;
    }
    shakeLeft_ -= dt;
    const float fade = std::max(0.0f, shakeLeft_ / kShakeSeconds);
    const float a = kShakeAmplitude * shakeStrength_ * fade;
    const float t = float(world_.time().unscaledTime) * 60;
    // Three unrelated frequencies keep the axes from moving in step. Halfway through a single
    // impact a is 0.35 * 1 * 0.5, or 0.175.
    applied_ = {std::sin(t * 1.3f) * a, std::sin(t * 1.7f + 1) * a * 0.6f, std::sin(t * 1.1f + 2) * a * 0.4f};
}

void FightCamera::slowMotion(float dt) {
    if (slowLeft_ <= 0) return;
    slowLeft_ -= dt;
    // The scale is restored only on the frame the timer runs out, so a timeScale set by others at
    // other times is left alone.
    if (slowLeft_ <= 0) world_.time().timeScale = 1;
}

nlohmann::json FightCamera::dump() const {
    // Indexed by the Phase value, so the order must match the enum.
    static const char* names[] = {"idle", "holding", "framing", "returning"};
    return {{"phase", names[int(phase_)]}, {"framing", framingOn()}, {"slowMotion", slowLeft_ > 0}};
}

}  // namespace game
