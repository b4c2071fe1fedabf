// Physics at battle size: two armies marching into each other, every soldier moving through its
// character controller each frame, and the contact step checking every trigger. The per-soldier
// cost at 2,000 against 250 shows whether the broad phase keeps the work linear.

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
