// Frame cost of the renderer for armies of growing size, offscreen. Draw calls are reported as a
// counter: they must stay flat while the soldier count grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/light.h"
#include "engine/mesh_renderer.h"
#include "engine/platform/gl_surface.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "game/register.h"
#include "support/synthetic_soldier.h"

using namespace engine;

namespace {

constexpr int kWidth = 540, kHeight = 1080;

SceneObject* soldier(World& w, Vec3 at, bool blue) {
    return testing_support::primitiveSoldier(w, at, blue ? "#2f6fe0" : "#e0352f");
}

// The real unit templates, the four types of both teams in turn (30 to 45 parts each).
SceneObject* templateSoldier(World& w, Vec3 at, int i) {
    static const char* kTypes[] = {"bubing", "gongjianshou", "dunpaibing", "paobing"};
    const bool blue = i % 2 == 0;
    std::string path =
        std::string("Peoples/") + (blue ? "lan/" : "hong/") + kTypes[(i / 2) % 4] + (blue ? "_lan" : "_hong");
    return w.instantiate(path, at, Quat::euler({0, blue ? 0.0f : 180.0f, 0}));
}

void runFrames(benchmark::State& state, bool fromTemplates) {
    std::string error;
    auto surface = platform::GlSurface::create(true, kWidth, kHeight, error);
    if (!surface) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    render::Renderer renderer;
    World world{WorldConfig{TF_SOURCE_ASSETS, {}, 1}};
    // The unit templates' animation observers are the game's.
    game::install(world);
    SceneObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->setPosition({0, 26, -22});
    cam->lookAt({0, 0, 0});
    SceneObject* sun = world.createObject("Sun");
    sun->addComponent<Light>();
    sun->setLocalEulerAngles({50, -30, 0});
    testing_support::addPart(world, nullptr, Primitive::Plane, {0, 0, 0}, {40, 1, 40}, "#7cc46a");

    const int count = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(double(count))));
    std::vector<SceneObject*> army;
    for (int i = 0; i < count; ++i) {
        float x = (float(i % side) / float(side) - 0.5f) * 30.0f;
        float z = (float(i / side) / float(side) - 0.5f) * 30.0f;
        if (!fromTemplates) {
            army.push_back(soldier(world, {x, 0, z}, i % 2 == 0));
            continue;
        }
        try {
            army.push_back(templateSoldier(world, {x, 0, z}, i));
        } catch (const std::exception& e) {
            state.SkipWithError((std::string("unit templates: ") + e.what()).c_str());
            return;
        }
    }

    int frame = 0;
    double renderCpu = 0;
    for (auto _ : state) {
        // Everyone marches a little, so every transform changes as in a fight.
        for (size_t i = 0; i < army.size(); ++i) {
            Vec3 p = army[i]->localPosition();
            p.z += std::sin(float(frame + int(i)) * 0.1f) * 0.01f;
            army[i]->setLocalPosition(p);
        }
        world.step(1.0f / 60.0f);
        renderer.render(world, kWidth, kHeight);
        renderCpu += renderer.stats().cpuMilliseconds;
        renderer.finish();
        ++frame;
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["soldiers"] = count;
    // Building and submitting the frame on the game's thread, without waiting for the GPU.
    state.counters["render_cpu_ms"] = frame > 0 ? renderCpu / frame : 0;
}

void BM_SyntheticArmy(benchmark::State& state) {
    runFrames(state, false);
}
void BM_TemplateArmy(benchmark::State& state) {
    runFrames(state, true);
}

BENCHMARK(BM_SyntheticArmy)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TemplateArmy)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
