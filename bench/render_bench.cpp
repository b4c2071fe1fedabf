// Frame cost of the renderer for armies of growing size, offscreen. Draw calls are reported as a
// counter: they must stay flat while the soldier count grows.
#include <benchmark/benchmark.h>

#include <chrono>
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
#include "uikit/graph.h"
#include "uikit/stage.h"
#include "uikit/text_field.h"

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

// A full screen of UI over 50 soldiers: `nodes` nodes of which one in five is a text (one of them
// changes every frame, as a counter does), the rest rounded, bordered, gradient boxes. Argument 0 is
// the same army without UI, for the ratio.
void BM_UiOverArmy(benchmark::State& state) {
    std::string error;
    auto surface = platform::GlSurface::create(true, kWidth, kHeight, error);
    if (!surface) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    render::Renderer renderer;
    World world{WorldConfig{TF_SOURCE_ASSETS, {}, 1}};
    world.screen() = {kWidth, kHeight};
    SceneObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->setPosition({0, 26, -22});
    cam->lookAt({0, 0, 0});
    SceneObject* sun = world.createObject("Sun");
    sun->addComponent<Light>();
    sun->setLocalEulerAngles({50, -30, 0});
    testing_support::addPart(world, nullptr, Primitive::Plane, {0, 0, 0}, {40, 1, 40}, "#7cc46a");
    for (int i = 0; i < 50; ++i)
        soldier(world, {float(i % 10) * 2.0f - 9.0f, 0, float(i / 10) * 2.0f - 4.0f}, i % 2 == 0);

    const int nodes = int(state.range(0));
    uikit::Stage& stage = world.service<uikit::Stage>();
    stage.setContentScale(1200, 2400);
    std::vector<std::shared_ptr<uikit::TextField>> texts;
    for (int i = 0; i < nodes; ++i) {
        const float x = float(i % 10) * 118 + 10, y = float(i / 10) * 118 + 40;
        if (i % 5 == 4) {
            auto t = std::make_shared<uikit::TextField>();
            t->setPosition(x, y + 30);
            t->setSize(110, 60);
            t->setFontSize(36);
            t->setText("Lv " + std::to_string(i));
            engine::TextStyle st = t->style();
            st.outline = 2;
            t->setStyle(st);
            stage.root().addChild(t);
            texts.push_back(t);
        } else {
            auto g = std::make_shared<uikit::Graph>();
            g->setShape(uikit::Shape::Rect);
            g->setPosition(x, y);
            g->setSize(108, 108);
            g->setCornerRadius(24);
            g->setColor(Color::hex("#8ee86a"));
            g->setFillBottom(Color::hex("#3fb34f"));
            g->setBorder(4, Color::hex("#ffffff"));
            stage.root().addChild(g);
        }
    }

    int frame = 0;
    double renderCpu = 0, stepCpu = 0;
    for (auto _ : state) {
        if (!texts.empty()) texts[size_t(frame) % texts.size()]->setText(std::to_string(frame));
        const auto t0 = std::chrono::steady_clock::now();
        world.step(1.0f / 60.0f);
        stepCpu += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        renderer.render(world, kWidth, kHeight);
        renderCpu += renderer.stats().cpuMilliseconds;
        renderer.finish();
        ++frame;
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["ui_nodes"] = nodes;
    state.counters["ui_texts"] = double(texts.size());
    // The frame's game step (the kit's input, hooks and its canvas commands) and the renderer's CPU.
    state.counters["step_cpu_ms"] = frame > 0 ? stepCpu / frame : 0;
    state.counters["render_cpu_ms"] = frame > 0 ? renderCpu / frame : 0;
}

BENCHMARK(BM_UiOverArmy)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SyntheticArmy)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TemplateArmy)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
