// Physics at battle size: two armies marching into each other, every soldier moving through its
// character controller each frame, and the contact step checking every trigger. The per-soldier
// cost at 2,000 against 250 shows whether the broad phase keeps the work linear.
//
// BM_BattleFrameUnderVolleys is the fight as the game sets it up: the soldiers' triggers listen
// only for the projectiles' layer, a volley of arrows (one for every twenty soldiers) keeps flying
// over the fronts, and a few spawn markers on the ground listen for everything.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "support/synthetic_soldier.h"

using namespace engine;

namespace {

struct Marcher : Component {
    static constexpr const char* kTypeName = "Marcher";
    CharacterController* controller = nullptr;
    Vec3 goal;
    void update() override {
        Vec3 d = goal - object().position();
        d.y = 0;
        controller->move(d.normalized() * (2.0f / 60.0f));
    }
};

std::unique_ptr<World> battle(int soldiers) {
    auto world = std::make_unique<World>(WorldConfig{});
    physics::install(*world);
    SceneObject* ground = world->createObject("ground");
    ground->setTag("Plane");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {200, 1, 200};
    int perRank = int(std::ceil(std::sqrt(float(soldiers / 2)) * 1.5f));
    for (int i = 0; i < soldiers; ++i) {
        bool red = i % 2 == 1;
        int k = i / 2;
        SceneObject* o = world->createObject("soldier");
        o->setTag(red ? "hong" : "lan");
        float x = float(k % perRank) * 1.1f - float(perRank) * 0.55f;
        float z = float(k / perRank) * 1.1f + 2;
        o->setPosition({x, 0, red ? z : -z});
        auto* cc = testing_support::equipSoldierPhysics(o);
        auto* m = o->addComponent<Marcher>();
        m->controller = cc;
        m->goal = {x, 0, red ? -40.0f : 40.0f};
    }
    world->step(1 / 60.f);
    return world;
}

void BM_BattleFrame(benchmark::State& state) {
    log::setQuiet(true);
    int soldiers = int(state.range(0));
    auto world = battle(soldiers);
    // Let the fronts meet so the crowding is real.
    for (int i = 0; i < 60; ++i) world->step(1 / 60.f);
    for (auto _ : state) world->step(1 / 60.f);
    // Seconds per soldier per frame.
    state.counters["per_soldier"] = benchmark::Counter(
        soldiers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleFrame)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);

constexpr int kArrowLayer = 5;

// Flies to and fro over the fronts along x, rising and falling as it goes.
struct Arrow : Component {
    static constexpr const char* kTypeName = "Arrow";
    float phase = 0, speed = 0.3f, span = 20;
    void update() override {
        phase += speed;
        const float x = span * std::sin(phase * 0.05f);
        const float y = 1 + 0.8f * std::sin(phase * 0.31f);
        Vec3 p = object().position();
        object().setPosition({x, y, p.z});
    }
};

void BM_BattleFrameUnderVolleys(benchmark::State& state) {
    log::setQuiet(true);
    int soldiers = int(state.range(0));
    auto world = battle(soldiers);
    for (SceneObject* o : world->findWithTag("lan"))
        o->getComponent<CapsuleCollider>()->contactLayers = Collider::layerBit(kArrowLayer);
    for (SceneObject* o : world->findWithTag("hong"))
        o->getComponent<CapsuleCollider>()->contactLayers = Collider::layerBit(kArrowLayer);
    for (int i = 0; i < 4; ++i) {
        SceneObject* marker = world->createObject("spawn_marker");
        marker->setPosition({float(i) * 6 - 9, 0, float(i % 2) * 4 - 2});
        marker->setLocalScale({0.9f, 0.04f, 0.9f});
        marker->addComponent<BoxCollider>()->isTrigger = true;
    }
    for (int i = 0; i < std::max(1, soldiers / 20); ++i) {
        SceneObject* a = world->createObject("jian");
        a->setPosition({0, 1, float(i % 16) * 0.9f - 7});
        auto* box = a->addComponent<BoxCollider>();
        box->size = {0.2f, 0.2f, 0.9f};
        box->isTrigger = true;
        box->layer = kArrowLayer;
        box->contactLayers = 0;
        a->addComponent<Arrow>()->phase = float(i) * 7;
    }
    for (int i = 0; i < 60; ++i) world->step(1 / 60.f);
    for (auto _ : state) world->step(1 / 60.f);
    state.counters["per_soldier"] = benchmark::Counter(
        soldiers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleFrameUnderVolleys)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RaycastThroughBattle(benchmark::State& state) {
    log::setQuiet(true);
    auto world = battle(int(state.range(0)));
    RaycastHit hit;
    for (auto _ : state) {
        bool any = physics::raycast(*world, {{0, 30, -24}, Vec3{0.1f, -30, 24}.normalized()}, hit);
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_RaycastThroughBattle)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
