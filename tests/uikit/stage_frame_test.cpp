// What the stage does each frame: the UI is painted only when its layer is read, the per-frame hooks
// follow the tree as it changes, a resting pointer keeps the claim it had, and taps land on buttons
// that move or grow under the finger.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/world.h"
#include "uikit/button.h"
#include "uikit/stage.h"
#include "uikit/transition.h"

using namespace uikit;

namespace {

struct StageFrame : ::testing::Test {
    engine::World world{engine::WorldConfig{TF_UIKIT_DATA, {}, 1}};
    Stage& stage = world.service<Stage>();

    StageFrame() {
        world.screen() = {540, 1080};
        stage.setContentScale(1200, 2400);
        stage.addPackage("UI/Sample");
    }
    void frame() { world.step(1.0f / 60.0f); }
    std::shared_ptr<Component> showMain() {
        auto main = stage.createObject("Sample", "Main");
        main->makeFullScreen();
        stage.root().addChild(main);
        return main;
    }
};

size_t shapes(engine::CanvasLayer& layer) {
    size_t n = 0;
    for (const auto& c : layer.commands()) n += c.kind == engine::CanvasCommand::Kind::Triangles;
    return n;
}

TEST_F(StageFrame, TheUiIsPaintedWhenItsLayerIsRead) {
    auto main = showMain();
    frame();
    engine::CanvasLayer* layer = stage.canvas();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->stale());  // the frame itself painted nothing
    const size_t all = shapes(*layer);
    EXPECT_GT(all, 0u);
    EXPECT_FALSE(layer->stale());

    // What the next frame shows is what is read after it.
    main->child("btn_ok")->setVisible(false);
    frame();
    EXPECT_LT(shapes(*layer), all);
    main->child("btn_ok")->setVisible(true);
    frame();
    EXPECT_EQ(shapes(*layer), all);
    main->dispose();
    frame();
    EXPECT_EQ(shapes(*layer), 0u);
}

struct Logging : Component {
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate;
    void OnUpdate() override {
        log->push_back(name());
        if (onUpdate) onUpdate();
    }
};

TEST_F(StageFrame, HooksFollowTheTreeAsItChanges) {
    std::vector<std::string> log;
    auto make = [&](const char* name) {
        auto c = std::make_shared<Logging>();
        c->setName(name);
        c->log = &log;
        return c;
    };
    auto a = make("a"), b = make("b"), c = make("c"), d = make("d");
    auto group = std::make_shared<Group>();  // the kit's own: no hook, but its children have theirs
    a->addChild(group);
    group->addChild(b);
    stage.root().addChild(a);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expect;
    };
    const std::vector<Step> steps = {
        {"a tree on the root, parents first", [] {}, {"a", "b"}},
        {"the same tree again", [] {}, {"a", "b"}},
        {"a child added between frames", [&] { b->addChild(c); }, {"a", "b", "c"}},
        {"a hook takes a later subtree away", [&] { a->onUpdate = [&] { group->removeChild(*b); }; }, {"a"}},
        {"it stays away", [&] { a->onUpdate = nullptr; }, {"a"}},
        {"a hook adds a child: it waits a frame", [&] { a->onUpdate = [&] { a->addChild(d); }; }, {"a"}},
        {"then it runs", [&] { a->onUpdate = nullptr; }, {"a", "d"}},
        {"the subtree taken away comes back", [&] { d->addChild(b); }, {"a", "d", "b", "c"}},
        {"a hook disposes a later node", [&] { a->onUpdate = [&] { c->dispose(); }; }, {"a", "d", "b"}},
        {"off the root, nothing runs", [&] { a->onUpdate = nullptr, a->removeFromParent(); }, {}},
    };
    for (const Step& s : steps) {
        s.act();
        log.clear();
        frame();
        EXPECT_EQ(log, s.expect) << s.what;
    }
}

TEST_F(StageFrame, ARestingPointerKeepsItsClaim) {
    auto main = showMain();
    const engine::Vec2 button = stage.screenCentre(*main->child("btn_ok"));
    const engine::Vec2 background{20, 1060};
    bool claimed = false;
    world.addSystem(engine::Phase::AfterUpdate,
                    [&](engine::World& w) { claimed = w.input().pointerOverUI(); });
    struct Step {
        const char* what;
        std::function<void()> act;
        bool claimed;
    };
    engine::Input& in = world.input();
    const std::vector<Step> steps = {
        {"a press on the button", [&] { in.pointerPress(button); }, true},
        {"its release", [&] { in.pointerRelease(); }, true},
        {"resting on the button", [] {}, true},
        {"moved to the background", [&] { in.pointerMove(background); }, false},
        {"resting on the background", [] {}, false},
        {"back over the button", [&] { in.pointerMove(button); }, true},
        {"resting there a while", [&] { frame(), frame(); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        frame();
        EXPECT_EQ(claimed, s.claimed) << s.what;
    }
}

// A press and release on a button that moves or grows meanwhile is still its click: the release
// counts inside the box the button has now or the one it had at the press. A panel that pops in
// takes taps where its buttons will stand from its first frame.
TEST_F(StageFrame, ATapLandsOnAButtonThatMovesOrGrows) {
    auto track = [](std::string target, TransitionProperty p, std::vector<float> from,
                    std::vector<float> to) {
        TransitionTrack t;
        t.target = std::move(target);
        t.property = p;
        t.duration = 0.3f;
        t.from = std::move(from);
        t.to = std::move(to);
        t.hasFrom = true;
        return t;
    };
    struct Case {
        const char* what;
        std::vector<TransitionTrack> tracks;  // played on the panel the frame before the press
        int framesHeld;
        engine::Vec2 drag;  // where the finger goes before it lifts, from the button's first centre
        int clicks;
    };
    const std::vector<Case> cases = {
        {"the panel pops in: a tap in its first frame",
         {track("", TransitionProperty::Scale, {0, 0}, {1, 1})},
         1,
         {0, 0},
         1},
        {"the button slides away under a still finger",
         {track("btn_ok", TransitionProperty::Position, {380, 1620}, {780, 1620})},
         30,
         {0, 0},
         1},
        {"the finger follows it and lifts over its new place",
         {track("btn_ok", TransitionProperty::Position, {380, 1620}, {780, 1620})},
         30,
         {180, 0},
         1},
        {"a finger dragged off a button that stays", {}, 30, {0, 300}, 0},
    };
    engine::Input& in = world.input();
    for (const Case& c : cases) {
        auto main = showMain();
        main->setPivot(0.5f, 0.5f);
        auto ok = std::dynamic_pointer_cast<Button>(main->child("btn_ok"));
        ASSERT_TRUE(ok);
        const engine::Vec2 at = stage.screenCentre(*ok);
        int clicks = 0;
        ok->onClick([&] { ++clicks; });
        if (!c.tracks.empty()) main->addTransition(std::make_unique<Transition>("t_move", c.tracks)).play();
        frame();
        in.pointerPress(at);
        frame();
        for (int i = 1; i < c.framesHeld; ++i) frame();
        in.pointerMove({at.x + c.drag.x, at.y + c.drag.y});
        frame();
        in.pointerRelease();
        frame();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        main->dispose();
        frame();
    }
}

}  // namespace
