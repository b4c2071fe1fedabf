#include "game/battle/missile.h"

#include <nlohmann/json.hpp>

#include "engine/content_error.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "game/audio/fight_sounds.h"
#include "game/battle/fight_camera.h"
#include "game/battle/people.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kBehindTarget = 0.4f;
constexpr float kSplashRadius = 1.2f;

}  // namespace

void Missile::load(const nlohmann::json& p) {
    gravity = engine::json_util::get(p, "gravity", gravity);
    height = engine::json_util::get(p, "height", height);
    // Both square roots of the arc must be real.
    if (!(gravity < 0)) throw engine::ContentError("field 'gravity' must be negative");
    if (!(height >= 0)) throw engine::ContentError("field 'height' must not be negative");
}

void Missile::awake() {
    // The projectile's own trigger is there to be noticed; nothing on it handles what it meets.
    for (const auto& c : object().components())
        if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) {
            collider->layer = kLayer;
            collider->contactLayers = 0;
        }
}

void Missile::aimAt(engine::SceneObject* shooterTarget) {
    target = shooterTarget;
    if (shooterTarget) {
        releasePosition = shooterTarget->position();
        releaseForward = shooterTarget->forward();
    }
}

void Missile::start() {
    ismove = true;
    Vec3 aim;
    Vec3 facing;
    if (engine::SceneObject* t = target.get()) {
        aim = t->position();
        facing = t->forward();
    } else if (releasePosition) {
        // The target died before the launch: fly to where it stood when the shot left.
        aim = *releasePosition;
        facing = releaseForward;
    } else {
        // Nothing was ever aimed at: drop where it is rather than hang in the air.
        aim = object().position();
        facing = {};
    }
    Vec3 end = aim + facing.normalized() * -kBehindTarget;
    path.emplace(object().position(), end, height, gravity);
    path->isClampStartEnd = true;
    faceAhead();
}

void Missile::faceAhead() {
    // A zero-length arc has no point ahead; lookAt keeps the current facing then.
    object().lookAt(path->GetPosition(path->time() + world().time().deltaTime));
}

void Missile::update() {
    if (!ismove || !path) return;
    float dt = world().time().deltaTime;
    path->time(path->time() + 2 * dt);
    object().setPosition(path->position());
    faceAhead();
    if (path->time() >= path->totalTime()) land();
}

void Missile::land() {
    if (bing_type == 4) {
        engine::log::debug("<color=red> 我是炮兵 </color>");
        OnPaoDanSH();
    } else {
        world().destroy(&object(), 2);
    }
    engine::ObjectRef self(&object());
    world().delayedCall(
        0.2f,
        [self] {
            engine::SceneObject* o = self.get();
            if (!o) return;
            o->setTag("Untagged");
            // Untagged it hurts no one: the soldiers' triggers stop listening for it.
            for (const auto& c : o->components())
                if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) collider->layer = kSpentLayer;
        },
        engine::Clock::Real);
    ismove = false;
}

void Missile::OnPaoDanSH() {
    engine::World& w = world();
    const Vec3 here = object().position();
    // The stone is removed whatever becomes of its effect.
    w.destroy(&object(), 2);
    FightSounds::Play(FightSound::StoneImpact);
    if (FightCamera* camera = w.findService<FightCamera>()) camera->Impact();
    w.runGuarded("Effects/zhadan",
                 [&] { w.destroy(w.instantiate("Effects/zhadan", here, engine::Quat{}), 2); });

    const std::vector<engine::SceneObject*> lan = w.findWithTag("lan");
    const std::vector<engine::SceneObject*> hong = w.findWithTag("hong");
    for (engine::SceneObject* o : lan) {
        People* p = o->getComponent<People>();
        if (p && Vec3::distance(o->position(), here) < kSplashRadius)
            p->blood -= attack * People::AttackBFB(p->bing_type, 4);
    }
    for (size_t i = 0; i < hong.size(); ++i) {
        People* p = hong[i]->getComponent<People>();
        if (p && Vec3::distance(hong[i]->position(), here) < kSplashRadius) {
            p->blood -= attack * People::AttackBFB(p->bing_type, 4);
            engine::log::debug("<color=red>红色 死亡====</color>" + std::to_string(i));
        }
    }
}

}  // namespace game
