/*
 * Connects the battle to the engine. One entry point gives the component registry the battle's
 * component types; the other gives a world named dump sections, each a callback that builds JSON.
 * The helper functions read live objects when their callback runs and keep nothing between calls,
 * so a dump shows the battle as it stands at that moment.
 */
#include "game/register.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/animator_event.h"
#include "game/battle/draw_energys.h"
#include "game/battle/fight_camera.h"
#include "game/battle/health_bars.h"
#include "game/battle/missile.h"
#include "game/battle/people.h"
#include "game/battle/scene_manage.h"

namespace game::battle {

namespace {

nlohmann::json point(const engine::Vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// The counts are the children of each army's parent object. An army whose manager or parent is not
// there counts 0 rather than failing the dump.
nlohmann::json armies() {
    size_t lan = 0, hong = 0;
    if (DrawEnergys* drawing = DrawEnergys::Instance())
        if (engine::SceneObject* parent = drawing->LanParent.get()) lan = parent->childCount();
    if (SceneManage* enemy = SceneManage::Instance.get())
        if (engine::SceneObject* parent = enemy->HongParent.get()) hong = parent->childCount();
    return {{"lan", lan}, {"hong", hong}};
}

// "target" is the position of the soldier's target, not its identity, and is null when he has
// none. "state" is the last value writeState sent, null before the first one.
nlohmann::json soldiers(const engine::World& world) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& object : world.objects()) {
        if (object->isDestroyed()) continue;
        People* p = object->getComponent<People>();
        if (!p) continue;
        engine::SceneObject* target = p->target.get();
        out.push_back({{"tag", object->tag()},
                       {"bing_type", p->bing_type},
                       {"blood", p->blood},
                       {"attack", p->attack},
                       {"position", point(object->position())},
                       {"target", target ? point(target->position()) : nlohmann::json(nullptr)},
                       {"state", p->lastState ? nlohmann::json(*p->lastState) : nlohmann::json(nullptr)}});
    }
    return out;
}

// A landed projectile stays in the world for a while after land() clears ismove, so counting
// Missile components alone would give too many.
size_t flyingProjectiles(const engine::World& world) {
    size_t n = 0;
    for (const auto& object : world.objects()) {
        if (object->isDestroyed()) continue;
        // A projectile released this frame counts before its launch.
        if (Missile* m = object->getComponent<Missile>(); m && (m->ismove || !m->started())) ++n;
    }
    return n;
}

}  // namespace

void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<People>();
    registry.add<SceneManage>();
    registry.add<DrawEnergys>();
    registry.add<Missile>();
    registry.addStateObserver("AnimatorEvent", [] { return std::make_unique<AnimatorEvent>(); });
}

// The callbacks hold the world and its services by reference, so they must not be run after that
// world is gone.
void install(engine::World& world) {
    world.addDumpSection("armies", [] { return armies(); });
    world.addDumpSection("soldiers", [&world] { return soldiers(world); });
    world.addDumpSection("projectiles", [&world] { return nlohmann::json(flyingProjectiles(world)); });
    // The fight's camera watches every drawn world; a headless battle has nothing to watch.
    if (world.drawn()) {
        FightCamera& camera = world.service<FightCamera>();
        world.addDumpSection("fight_camera", [&camera] { return camera.dump(); });
        HealthBars& bars = world.service<HealthBars>();
        world.addDumpSection("health_bars", [&bars] { return nlohmann::json(bars.showing()); });
    }
}

}  // namespace game::battle
