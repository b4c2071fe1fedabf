// Building battlefields: the random and the cycled choice, replacement, the camera views, the
// path grid rescan, and the shared layout every battlefield template must keep.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/mesh_renderer.h"
#include "engine/pathgrid.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "game/battle/scene_manage.h"
#include "game/data/data_manager.h"
#include "game/register.h"
#include "game/shell/game_manager.h"
#include "support/temp_dir.h"

namespace {

using engine::Vec3;
using game::GameManager;

// All steps in these tests last a sixtieth of a second, so run(2.0f) makes 120 of them and
// run(0.55f) makes 33.
constexpr float kDt = 1.0f / 60.0f;

// Each test starts from a game that has already gone through its start-up: the manager exists and
// one battlefield stands. The tests then call the manager directly and step the world where tweens
// or the removal of a battlefield need frames.
class ShellBattlefield : public ::testing::Test {
protected:
    std::unique_ptr<engine::World> world;
    GameManager* gm = nullptr;

    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clear();
        // The seed is fixed at 11, so the random choice of battlefields does not differ from one
        // run to the next.
        world = std::make_unique<engine::World>(engine::WorldConfig{testing_support::repoAssets(), "", 11});
        game::install(*world);
        world->loadScene(game::kFirstScene);
        // The manager is still missing at 1.4 s and present at 2 s, as the start-up tests check,
        // so a run much shorter than this would leave gm null.
        run(2.0f);
        gm = GameManager::Instance();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use gm
        // without checking it again.
        ASSERT_NE(gm, nullptr);
    }
    // gm points into the world and dangles from here on; the next test gets a new fixture object.
    void TearDown() override { world.reset(); }
    void run(float seconds) {
        // Rounding instead of truncating keeps the step count right when the float quotient falls
        // just below a whole number.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world->step(kDt);
    }
    // Roots of the world that are battlefields.
    int battlefieldsStanding() const {
        int n = 0;
        // Roots alone count, so the children of a battlefield add nothing. Searching backwards
        // from position 0 can match only at the start of the name, which makes rfind a prefix
        // test.
        for (const auto& o : world->objects())
            if (!o->isDestroyed() && !o->parent() && o->name().rfind("scene", 0) == 0) ++n;
        return n;
    }
};

// Each axis is compared on its own. Angles are compared as plain numbers too, so 359.9999 against
// 0 would fail although the directions agree.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// With 120 builds over six battlefields the average is 20 each. Asking for more than five leaves
// room for chance and still catches a lopsided choice.
TEST_F(ShellBattlefield, RandomBuildsUseEachOfTheSixAndNothingElse) {
    std::map<int, int> seen;
    for (int i = 0; i < 120; ++i) {
        gm->OnCreateScene();
        int n = gm->builtScene();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 6);
        ASSERT_EQ(gm->game_scene->name(), "scene" + std::to_string(n));
        ++seen[n];
        // The replaced battlefield goes at the end of the frame; without this step the old ones
        // would pile up through the loop.
        world->step(kDt);
    }
    // The loop below visits only the battlefields that came up, so one that was never built has to
    // be caught by the size.
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [n, count] : seen) EXPECT_GT(count, 5) << "scene" << n;
}

TEST_F(ShellBattlefield, SceneCyclingRunsOneToSixThenOneAgain) {
    // The counter is 0 after start-up, so the first call builds scene1 and the seventh wraps round
    // to it.
    const int expected[] = {1, 2, 3, 4, 5, 6, 1, 2};
    for (int want : expected) {
        gm->OnCreateSceneTest();
        EXPECT_EQ(gm->builtScene(), want);
        EXPECT_EQ(gm->scene_test, want);
        world->step(kDt);
    }
    // A counter outside 0..5 starts the cycle over.
    struct Case {
        // The value 5 is the last one that moves on, to scene6. That call leaves 6 behind, so 6
        // has to give scene1, just as the stray values -3 and 9 do.
        int before, built;
    } cases[] = {{-3, 1}, {0, 1}, {5, 6}, {6, 1}, {9, 1}};
    for (const auto& c : cases) {
        gm->scene_test = c.before;
        gm->OnCreateSceneTest();
        EXPECT_EQ(gm->builtScene(), c.built) << "from " << c.before;
        world->step(kDt);
    }
}

TEST_F(ShellBattlefield, EachBuildReplacesTheOldBattlefieldAndItsArmy) {
    EXPECT_EQ(battlefieldsStanding(), 1);
    // This handle turns false once its object is destroyed, so it can still be asked after the
    // step, where a raw pointer would dangle.
    engine::ObjectRef old = gm->game_scene;
    // Set by hand, so that the check after the build shows the build itself clearing the flag.
    gm->isPlayerSL = true;
    gm->OnCreateScene();
    EXPECT_FALSE(gm->isPlayerSL);
    world->step(kDt);
    EXPECT_FALSE(old);
    EXPECT_EQ(battlefieldsStanding(), 1);
    ASSERT_TRUE(gm->game_scene);
    // The next battle panel reads the army of the new battlefield.
    EXPECT_EQ(game::SceneManage::Instance.get(), gm->game_scene->getComponent<game::SceneManage>());

    // The cycled build has to clear the flag and replace the battlefield in the same way as the
    // random one.
    gm->isPlayerSL = true;
    gm->OnCreateSceneTest();
    EXPECT_FALSE(gm->isPlayerSL);
    world->step(kDt);
    EXPECT_EQ(battlefieldsStanding(), 1);
    EXPECT_EQ(game::SceneManage::Instance.get(), gm->game_scene->getComponent<game::SceneManage>());
}

TEST_F(ShellBattlefield, CameraTweensOneSecondBetweenTheViews) {
    engine::Camera* cam = world->mainCamera();
    ASSERT_NE(cam, nullptr);
    engine::SceneObject& o = cam->object();
    gm->isPlayerSL = true;
    gm->OnFightCamera();
    EXPECT_TRUE(gm->isPlayerSL);  // only the start view clears it
    // Half-way through, the camera is between y 4.2 and 32.3 and its field of view between 60 and
    // 50. The one-unit margins show that it has left one end and not yet reached the other.
    run(0.5f);
    EXPECT_GT(o.position().y, 4.2f + 1);
    EXPECT_LT(o.position().y, 32.3f - 1);
    EXPECT_GT(cam->fieldOfView, 50.0f);
    EXPECT_LT(cam->fieldOfView, 60.0f);
    // Together with the first half this makes 1.05 s, slightly more than the one-second tween, so
    // a frame of rounding cannot leave the camera short of its goal.
    run(0.55f);
    expectNear(o.position(), GameManager::kFightViewPosition);
    expectNear(o.localEulerAngles(), GameManager::kFightViewEuler);
    EXPECT_NEAR(cam->fieldOfView, 50.0f, 1e-3);

    // The fight view frames the whole ground on the narrowest and the widest portrait phones.
    for (engine::Screen screen : {engine::Screen{900, 1600}, engine::Screen{900, 2100}})
        for (Vec3 corner : {Vec3{-6, 0, -10}, Vec3{6, 0, -10}, Vec3{-6, 0, 12}, Vec3{6, 0, 12}}) {
            // A point behind the camera can also project inside the screen's limits, so the depth
            // in p.z must be positive before x and y mean anything.
            Vec3 p = cam->worldToScreenPoint(corner, screen);
            EXPECT_GT(p.z, 0);
            EXPECT_GE(p.x, 0) << screen.height << " " << corner.x << "," << corner.z;
            EXPECT_LE(p.x, screen.width) << screen.height << " " << corner.x << "," << corner.z;
            EXPECT_GE(p.y, 0) << screen.height << " " << corner.x << "," << corner.z;
            EXPECT_LE(p.y, screen.height) << screen.height << " " << corner.x << "," << corner.z;
        }

    gm->OnStartCamera();
    EXPECT_FALSE(gm->isPlayerSL);
    run(1.05f);
    expectNear(o.position(), GameManager::kStartViewPosition);
    expectNear(o.localEulerAngles(), gm->startViewEuler());
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-3);
}

TEST_F(ShellBattlefield, ANewCameraCommandMidwayEndsAtTheNewestView) {
    engine::Camera* cam = world->mainCamera();
    ASSERT_NE(cam, nullptr);
    gm->OnFightCamera();
    // The fight view starts at 0 s and the start view at 0.5 s. At 1.1 s the older tweens are over
    // and the newer ones have 0.4 s left; at 1.6 s both are done.
    run(0.5f);
    gm->OnStartCamera();
    run(0.6f);  // the first tweens have ended; the newer ones still run
    // Being still above the start height shows that the end of the older tweens neither stopped
    // the newer ones nor made them jump to their goal.
    EXPECT_GT(cam->object().position().y, 4.2f + 0.01f);
    run(0.5f);
    expectNear(cam->object().position(), GameManager::kStartViewPosition);
    expectNear(cam->object().localEulerAngles(), gm->startViewEuler());
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-3);
}

// Solid scenery colliders of a battlefield (neither ground nor trigger).
std::vector<engine::BoxCollider*> sceneryColliders(engine::SceneObject& battlefield) {
    // The pointers are borrowed from the battlefield and last no longer than it does, so the
    // rescan test fetches them again after each build.
    std::vector<engine::BoxCollider*> all, out;
    battlefield.getComponentsInChildren(all);
    for (auto* c : all)
        if (!c->isTrigger && !c->object().compareTag("Plane")) out.push_back(c);
    return out;
}

// The ground collider of a battlefield (the one tagged "Plane").
engine::BoxCollider* groundOf(engine::SceneObject& battlefield) {
    // Gives the first match, or null if nothing carries the tag, so callers check the result. That
    // there is exactly one is checked in the template test.
    std::vector<engine::BoxCollider*> all;
    battlefield.getComponentsInChildren(all);
    for (auto* c : all)
        if (c->object().compareTag("Plane")) return c;
    return nullptr;
}

TEST_F(ShellBattlefield, RescanOpensEachBattlefieldsGroundAndNothingBeyond) {
    // The grid's object is not part of a battlefield, so one pointer to it serves for all six
    // builds.
    engine::SceneObject* star = world->find("A_Star");
    ASSERT_NE(star, nullptr);
    auto* grid = star->getComponent<engine::PathGrid>();
    ASSERT_NE(grid, nullptr);
    for (int n = 1; n <= 6; ++n) {
        uint64_t scans = grid->scanCount();
        gm->OnCreateSceneTest();
        ASSERT_EQ(gm->builtScene(), n);
        // Exactly one scan has to happen inside the build call itself, since no frame has run in
        // between.
        EXPECT_EQ(grid->scanCount(), scans + 1);
        auto* ground = groundOf(*gm->game_scene);
        ASSERT_NE(ground, nullptr);
        Vec3 glo, ghi;
        ground->worldBounds(glo, ghi);
        auto colliders = sceneryColliders(*gm->game_scene);
        // Around each collider a margin of the agent's radius plus one cell is left unjudged,
        // because there the result depends on how the cells happen to fall against its edge.
        float reach = grid->agentRadius + grid->cellSize;
        int open = 0;
        for (int ix = 0; ix < grid->cellsX(); ++ix)
            for (int iz = 0; iz < grid->cellsZ(); ++iz) {
                Vec3 p = grid->cellCenter(ix, iz);
                bool onGround = p.x > glo.x && p.x < ghi.x && p.z > glo.z && p.z < ghi.z;
                bool nearScenery = false;
                for (auto* c : colliders) {
                    Vec3 lo, hi;
                    c->worldBounds(lo, hi);
                    if (p.x > lo.x - reach && p.x < hi.x + reach && p.z > lo.z - reach && p.z < hi.z + reach)
                        nearScenery = true;
                }
                bool walkable = grid->cellWalkable(ix, iz);
                // Off the ground a cell must be blocked, whether scenery is near or not. On the
                // ground it must be open if no scenery is near; within the margin either answer is
                // accepted.
                if (!onGround) {
                    EXPECT_FALSE(walkable) << "scene" << n << " off the ground at " << p.x << "," << p.z;
                } else if (!nearScenery) {
                    EXPECT_TRUE(walkable) << "scene" << n << " ground blocked at " << p.x << "," << p.z;
                }
                open += walkable;
            }
        // The fighting rectangle alone is 12 x 22 units: over a thousand open cells.
        EXPECT_GT(open, 1000) << "scene" << n;
        // These are the thirty spawn places, x from -5 to 5 and z from 3 to 11 in steps of 2. They
        // must be open even where the loop above left cells unjudged.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c)
                EXPECT_TRUE(grid->walkable(-5.0f + 2 * c, 3.0f + 2 * r)) << "scene" << n;
        world->step(kDt);
    }
}

// Six tiny battlefields, each with one rock in its own place: the rescan must see only the
// battlefield just built, not the one still waiting for the end of the frame.
TEST(ShellRescan, SeesOnlyTheNewBattlefield) {
    engine::log::setQuiet(true);
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    fs::path root = dir / "assets";
    // Scenes is a real folder here and not a link; otherwise the battlefields written below would
    // go through the link into the repository's own files.
    fs::create_directories(root / "Scenes");
    for (const auto& e : fs::directory_iterator(testing_support::repoAssets()))
        if (e.path().filename() != "Scenes") fs::create_symlink(e.path(), root / e.path().filename());
    for (const char* keep : {"Launch.json", "Start.json"})
        fs::create_symlink(testing_support::repoAssets() / "Scenes" / keep, root / "Scenes" / keep);
    // The rocks stand two units apart: scene1 has its rock at x = -5, scene2 at -3 and scene6 at
    // 5.
    auto rockX = [](int n) { return -5.0f + 2 * (n - 1); };
    for (int n = 1; n <= 6; ++n) {
        // The markers follow the shared layout of five rows of six; number 7, for example, gets x
        // = -5 + 2 * 1 = -3 and z = 3 + 2 * 1 = 5.
        nlohmann::json markers = nlohmann::json::array();
        for (int i = 0; i < 30; ++i)
            markers.push_back({{"name", "pos_" + std::to_string(i)},
                               {"template", "Props/spawn_marker"},
                               {"position", {-5 + 2 * (i % 6), 0.02, 3 + 2 * (i / 6)}}});
        nlohmann::json field = {{"name", "scene" + std::to_string(n)},
                                {"children",
                                 {{{"name", "ground"},
                                   {"tag", "Plane"},
                                   {"position", {0, -0.5, 1}},
                                   {"scale", {13, 1, 23}},
                                   {"components", {{{"type", "BoxCollider"}}}}},
                                  {{"name", "weizhi"}, {"children", markers}},
                                  {{"name", "rock"},
                                   {"position", {rockX(n), 0, -5}},
                                   {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.5, 0}}}}}}}}};
        dir.write("assets/Scenes/scene" + std::to_string(n) + ".json", field.dump(1));
    }
    {
        // The inner block destroys the world before the temporary folder with its assets is
        // removed.
        engine::World world(engine::WorldConfig{root, "", 5});
        game::install(world);
        world.loadScene(game::kFirstScene);
        for (int i = 0; i < 120; ++i) world.step(kDt);
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        auto* grid = world.find("A_Star")->getComponent<engine::PathGrid>();
        ASSERT_NE(grid, nullptr);
        // Seven builds include the wrap from scene6 back to scene1.
        for (int k = 0; k < 7; ++k) {
            gm->OnCreateSceneTest();
            int built = gm->builtScene();
            // Checked before the step, while the replaced battlefield still waits to be removed:
            // after scene2 is built, x = -3 must be blocked and the other five places open,
            // including the -5 of scene1.
            for (int m = 1; m <= 6; ++m)
                EXPECT_EQ(grid->walkable(rockX(m), -5), m != built) << "built " << built << ", rock of " << m;
            world.step(kDt);
        }
    }
}

// The layout all engineers rely on, checked on every template as a designer may change it.
class BattlefieldTemplate : public ::testing::TestWithParam<int> {};

TEST_P(BattlefieldTemplate, KeepsTheSharedLayout) {
    engine::log::setQuiet(true);
    engine::World world(engine::WorldConfig{testing_support::repoAssets(), "", 1});
    game::install(world);
    std::string path = "Scenes/scene" + std::to_string(GetParam());
    engine::SceneObject* field = world.instantiate(path);
    ASSERT_NE(field, nullptr);

    // One ground, tagged "Plane", its collider's top at y = 0 over the whole fighting rectangle.
    auto grounds = world.findWithTag("Plane");
    // Fatal, because the next line takes the first element.
    ASSERT_EQ(grounds.size(), 1u) << path;
    auto* box = grounds[0]->getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << path;
    Vec3 lo, hi;
    box->worldBounds(lo, hi);
    EXPECT_NEAR(hi.y, 0.0f, 1e-4) << path;
    EXPECT_LE(lo.x, -6);
    EXPECT_GE(hi.x, 6);
    EXPECT_LE(lo.z, -10);
    EXPECT_GE(hi.z, 12);

    // Thirty spawn markers, row by row from the front, left to right.
    engine::SceneObject* weizhi = field->findChild("weizhi");
    ASSERT_NE(weizhi, nullptr) << path;
    ASSERT_EQ(weizhi->childCount(), 30u) << path;
    for (int i = 0; i < 30; ++i) {
        engine::SceneObject* m = weizhi->child(size_t(i));
        char name[16];
        std::snprintf(name, sizeof name, "pos_%02d", i);
        EXPECT_EQ(m->name(), name);
        // The marker's height is replaced by 0 on both sides, so a template is free to choose it;
        // only x and z are fixed.
        expectNear({m->position().x, 0, m->position().z}, {-5.0f + 2 * (i % 6), 0, 3.0f + 2 * (i / 6)});
        EXPECT_NE(m->getComponent<engine::BoxCollider>(), nullptr) << name;
        EXPECT_NE(m->getComponent<engine::MeshRenderer>(), nullptr) << name;
    }

    // Scenery keeps off the rectangle the soldiers fight on.
    for (auto* c : sceneryColliders(*field)) {
        c->worldBounds(lo, hi);
        // The comparisons are strict, so scenery may touch the edge of the rectangle. Flat pieces
        // whose top is no higher than 0.05 may lie inside it.
        bool overlaps = hi.x > -6 && lo.x < 6 && hi.z > -10 && lo.z < 12 && hi.y > 0.05f;
        EXPECT_FALSE(overlaps) << path << ": " << c->object().name();
    }
}

// Range leaves out its upper end, so this gives the numbers 1 to 6.
INSTANTIATE_TEST_SUITE_P(AllSix, BattlefieldTemplate, ::testing::Range(1, 7));

}  // namespace
