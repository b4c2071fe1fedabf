// The double back key and the debug components, on a bare world.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "game/register.h"
#include "game/shell/debug_components.h"
#include "support/temp_dir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// No scene is loaded by the fixture. Each test builds just the objects it needs, which keeps the
// key presses and log counts free of the rest of the game.
class ShellBareWorld : public ::testing::Test {
protected:
    engine::World world{engine::WorldConfig{testing_support::repoAssets(), "", 3}};

    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clear();
        game::install(world);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    engine::SceneObject* build(const nlohmann::json& d) { return world.build(d, nullptr, "test"); }
};

TEST_F(ShellBareWorld, BackKeyTwiceWithinHalfASecondQuits) {
    struct Case {
        std::vector<int> gaps;  // frames between successive presses
        bool quits;
    } cases[] = {
        {{18}, true},       // 0.3 s
        {{1}, true},        // next frame
        {{29}, true},       // just inside the window
        {{36}, false},      // 0.6 s: the window has closed
        {{36, 18}, true},   // ...and the second press opened a new one
        {{36, 36}, false},  // every slow press opens a window of its own
    };
    for (const auto& c : cases) {
        // A world per case keeps a quit request or a half-open window from reaching the next case.
        engine::World w(engine::WorldConfig{testing_support::repoAssets(), "", 3});
        game::install(w);
        w.build({{"name", "ExitGame"}, {"components", {{{"type", "ExitGame"}}}}}, nullptr, "test");
        // One frame passes before the first press, so that the component is already running when
        // the key goes down.
        w.step(kDt);
        engine::log::clear();
        // A press takes one frame of its own: the key is down during the step and released after
        // it.
        auto press = [&w] {
            w.input().pressKey("Escape");
            w.step(kDt);
            w.input().releaseKey("Escape");
        };
        press();
        for (int gap : c.gaps) {
            // For a gap of 18 there are 17 idle steps, and the step inside press() is the
            // eighteenth, which puts the presses 0.3 s apart.
            for (int i = 1; i < gap; ++i) w.step(kDt);
            press();
        }
        std::string label = "gaps";
        for (int g : c.gaps) label += " " + std::to_string(g);
        EXPECT_EQ(w.quitRequested(), c.quits) << label;
        EXPECT_EQ(engine::log::count("退出游戏"), c.quits ? 1u : 0u) << label;
    }
}

TEST_F(ShellBareWorld, ExitGameSurvivesSceneLoads) {
    engine::SceneObject* o = build({{"name", "ExitGame"}, {"components", {{{"type", "ExitGame"}}}}});
    // The handle would turn false if the scene load destroyed the object.
    engine::ObjectRef ref(o);
    frames(1);
    world.loadScene("Launch");
    frames(2);
    EXPECT_TRUE(ref);
}

TEST_F(ShellBareWorld, TestFireShootsAfterASecondThenEveryThirdAndOnF) {
    build({{"name", "gun"},
           {"position", {1, 0, 2}},
           {"components", {{{"type", "TestFire"}, {"prefab", "Props/crate"}}}}});
    // Besides counting, this checks that each crate is at the gun's x and z; its height is not
    // looked at.
    auto crates = [this] {
        int n = 0;
        for (const auto& o : world.objects())
            if (!o->isDestroyed() && o->name() == "crate") {
                ++n;
                EXPECT_NEAR(o->position().x, 1, 1e-5);
                EXPECT_NEAR(o->position().z, 2, 1e-5);
            }
        return n;
    };
    // 55 frames are 0.92 s, just short of the first shot at 1 s.
    frames(55);
    EXPECT_EQ(crates(), 0);
    frames(10);  // 1.08 s
    EXPECT_EQ(crates(), 1);
    frames(36);  // 1.68 s: 1.3 and 1.6 too
    EXPECT_EQ(crates(), 3);
    // This step ends at 1.7 s, before the next timed shot is due at 1.9 s, so the fourth crate
    // must come from the key.
    world.input().pressKey("F");
    world.step(kDt);
    world.input().releaseKey("F");
    EXPECT_EQ(crates(), 4);
}

TEST_F(ShellBareWorld, TestVecticsLogsTheCameraDistanceEveryFrame) {
    build({{"name", "cam"},
           {"tag", "MainCamera"},
           {"position", {0, 0, 0}},
           {"components", {{{"type", "Camera"}}}}});
    // The offset (3, 4, 0) from the camera at the origin has length 5, a whole number that is easy
    // to find in the log.
    build({{"name", "target"}, {"position", {3, 4, 0}}});
    build({{"name", "probe"}, {"components", {{{"type", "TestVectics"}, {"Target", "target"}}}}});
    frames(3);
    EXPECT_EQ(engine::log::count("距离===5"), 3u);
    auto* probe = world.find("probe")->getComponent<game::TestVectics>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Target.get(), world.find("target"));
}

TEST_F(ShellBareWorld, DebugComponentsReportAMissingTarget) {
    build({{"name", "probe"}, {"components", {{{"type", "TestVectics"}, {"Target", "nobody"}}}}});
    build({{"name", "gun"}, {"components", {{{"type", "TestFire"}}}}});
    frames(2);
    // Two frames have run, so a count of one shows that the missing target is reported once and
    // not again on each frame.
    EXPECT_EQ(engine::log::count("nobody"), 1u);
    EXPECT_EQ(engine::log::count("TestFire: field 'prefab'"), 1u);
    EXPECT_EQ(engine::log::count("距离==="), 0u);
}

}  // namespace
