/*
 * Builds box scenery over a tagged ground, scans it into a PathGrid and checks which cells come
 * out walkable. Scenery is placed, moved or destroyed first and scan() called afterwards, because
 * the answers of walkable() and walkableCount() are those of the latest scan. Expected counts are
 * worked out from cell centres, independently of the grid's own blocking code. Further tests load
 * the grid from JSON, good and bad, and try it on the battlefields in the assets folder.
 */
#include "engine/pathgrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

using namespace engine;

namespace {

// Gives each test a world with ground and an unscanned grid, so that a test can add its obstacles
// before it calls scan().
class PathGridTest : public ::testing::Test {
protected:
    World world{WorldConfig{}};
    PathGrid* grid = nullptr;

    void SetUp() override {
        // Centred at -0.5 and 1 high, the ground has its top at y = 0, and its 20 x 20 reaches
        // past the grid on all sides.
        BoxCollider* g = box("ground", {0, -0.5f, 0}, {20, 1, 20});
        g->object().setTag("Plane");
        SceneObject* a = world.createObject("A_Star");
        grid = a->addComponent<PathGrid>();
        grid->size = {10, 10};  // 20 x 20 cells of 0.5 from -5 to 5
    }
    BoxCollider* box(const char* name, Vec3 pos, Vec3 size) {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    // Cells (by centre) within `reach` of the box footprint [x0, x1] x [z0, z1].
    int expectedBlocked(float x0, float x1, float z0, float z1, float reach) {
        int n = 0;
        for (int iz = 0; iz < grid->cellsZ(); ++iz)
            for (int ix = 0; ix < grid->cellsX(); ++ix) {
                Vec3 c = grid->cellCenter(ix, iz);
                // Cells are judged by their centre, so reach must include half a cell besides the
                // agent radius. This grows the footprint as a rectangle, with square corners, not
                // rounded ones.
                if (c.x > x0 - reach && c.x < x1 + reach && c.z > z0 - reach && c.z < z1 + reach) ++n;
            }
        return n;
    }
};

TEST_F(PathGridTest, GroundAloneIsAllWalkable) {
    grid->scan();
    EXPECT_EQ(grid->cellsX(), 20);
    EXPECT_EQ(grid->cellsZ(), 20);
    EXPECT_EQ(grid->walkableCount(), 400);
    EXPECT_TRUE(grid->walkable(0.1f, 0.1f));
    // The grid ends at x = 5; a point beyond it is simply not walkable, although the ground goes
    // on to 10.
    EXPECT_FALSE(grid->walkable(6, 0));  // outside the grid
}

TEST_F(PathGridTest, ScenerySolidsBlockTheirCellsGrownByTheAgentRadius) {
    box("rock", {1, 0.5f, 1}, {1, 1, 1});  // footprint [0.5, 1.5]^2
    grid->scan();
    EXPECT_FALSE(grid->walkable(1, 1));
    // A cell is blocked when its square grown by 0.25 + 0.4 reaches the rock.
    int blocked = grid->cellCount() - grid->walkableCount();
    // Centres between -0.15 and 2.15 count, which are 0.25, 0.75, 1.25 and 1.75 on each axis: 16
    // cells.
    EXPECT_EQ(blocked, expectedBlocked(0.5f, 1.5f, 0.5f, 1.5f, 0.65f));
    EXPECT_TRUE(grid->walkable(1, 2.4f));   // centre 2.25: 0.75 from the face
    EXPECT_FALSE(grid->walkable(1, 1.9f));  // centre 1.75: 0.25 from the face
}

TEST_F(PathGridTest, WhatIsNotStaticSceneryWithinTheHeightsDoesNotBlock) {
    box("marker", {0, 0.02f, 0}, {1, 0.04f, 1});  // below the 0.05 floor of the height range
    box("bird", {2, 4, 2}, {1, 1, 1});            // above its 3 ceiling
    box("gate", {-2, 1, -2}, {1, 2, 1})->isTrigger = true;
    BoxCollider* soldier = box("soldier", {-2, 1, 2}, {1, 2, 1});
    // The box alone would block like the rock; the Rigidbody marks it as something that moves, as
    // the CharacterController does for the walker.
    soldier->object().addComponent<Rigidbody>();
    SceneObject* walker = world.createObject("walker");
    walker->setPosition({2, 0, -2});
    walker->addComponent<CharacterController>();
    box("hidden", {3, 1, 3}, {1, 2, 1})->object().setActive(false);
    grid->scan();
    // The objects stand well inside the grid, so if one of them counted, the total would fall
    // below 400.
    EXPECT_EQ(grid->walkableCount(), 400);
}

TEST_F(PathGridTest, RescanFollowsMovedAndDestroyedScenery) {
    BoxCollider* rock = box("rock", {1, 0.5f, 1}, {1, 1, 1});
    grid->scan();
    EXPECT_FALSE(grid->walkable(1, 1));

    rock->object().setPosition({-3, 0.5f, -3});
    grid->scan();
    EXPECT_TRUE(grid->walkable(1, 1));
    EXPECT_FALSE(grid->walkable(-3, -3));
    EXPECT_EQ(grid->cellCount() - grid->walkableCount(), expectedBlocked(-3.5f, -2.5f, -3.5f, -2.5f, 0.65f));

    // A battlefield being replaced: the old one is destroyed this frame, the new one built, and
    // the rescan in the same frame sees only the new one.
    SceneObject* oldField = world.createObject("old");
    // Destroying the parent has to take the rock out of the scan as well, though the rock itself
    // is never passed to destroy().
    rock->object().setParent(oldField);
    world.destroy(oldField);
    box("newRock", {2, 0.5f, -2}, {1, 1, 1});
    grid->scan();
    EXPECT_TRUE(grid->walkable(-3, -3));
    EXPECT_FALSE(grid->walkable(2, -2));
    // The same answers must hold once the frame of the destruction is over.
    world.step(1 / 60.f);
    grid->scan();
    EXPECT_TRUE(grid->walkable(-3, -3));
    EXPECT_FALSE(grid->walkable(2, -2));
}

TEST_F(PathGridTest, CellsWithoutGroundUnderThemAreNotWalkable) {
    world.destroy(world.find("ground"));
    // Spans x from -5 to 0 and the grid's full depth, so 10 of the 20 columns have ground: 10 x 20
    // = 200 cells.
    BoxCollider* small = box("small ground", {-2.5f, -0.5f, 0}, {5, 1, 10});  // the x < 0 half
    small->object().setTag("Plane");
    grid->scan();
    EXPECT_EQ(grid->walkableCount(), 200);
    EXPECT_TRUE(grid->walkable(-0.1f, 0));
    EXPECT_FALSE(grid->walkable(0.1f, 0));
}

TEST(PathGridContent, LoadsFromATemplateAndRejectsBadValues) {
    log::setQuiet(true);
    World world{WorldConfig{}};
    nlohmann::json good = {{"name", "A_Star"},
                           {"components",
                            {{{"type", "PathGrid"},
                              {"center", {1, -2}},
                              {"size", {8, 12}},
                              {"cellSize", 1},
                              {"agentRadius", 0.3},
                              {"heightRange", {0.1, 2}}}}}};
    SceneObject* ground = world.createObject("ground");
    ground->setTag("Plane");
    ground->setPosition({0, -0.5f, 0});
    // Wide enough to lie under the whole grid, so the walkable answers below depend on the grid's
    // edges and not on missing ground.
    ground->addComponent<BoxCollider>()->size = {40, 1, 40};
    SceneObject* o = world.build(good, nullptr, "test");
    auto* g = o->getComponent<PathGrid>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->scanned());
    world.step(1 / 60.f);  // scans itself on its first frame
    EXPECT_TRUE(g->scanned());
    EXPECT_EQ(g->cellsX(), 8);
    EXPECT_EQ(g->cellsZ(), 12);
    // Centre (1, -2) and size (8, 12) put the grid at x -3 to 5 and z -8 to 4: this point is just
    // inside the corner, the next one just outside in x.
    EXPECT_TRUE(g->walkable(-2.9f, -7.9f));
    EXPECT_FALSE(g->walkable(-3.1f, 0));
    EXPECT_FLOAT_EQ(g->heightMin, 0.1f);
    EXPECT_FLOAT_EQ(g->agentRadius, 0.3f);

    struct Bad {
        nlohmann::json props;
        const char* field;
    };
    // Each entry breaks one property and names the field the error must mention. The last has
    // positive sizes but would need 200000 x 200000 cells at the default 0.5.
    const Bad bad[] = {
        {{{"cellSize", 0}}, "cellSize"},
        {{{"size", {5}}}, "size"},
        {{{"size", {-1, 4}}}, "size"},
        {{{"heightRange", {3, 1}}}, "heightRange"},
        {{{"agentRadius", "wide"}}, "agentRadius"},
        {{{"size", {100000, 100000}}}, "size"},
    };
    for (const Bad& b : bad) {
        nlohmann::json comp = b.props;
        comp["type"] = "PathGrid";
        nlohmann::json d = {{"name", "A_Star"}, {"components", {comp}}};
        try {
            world.build(d, nullptr, "Scenes/broken");
            // Reached only if build() did not throw.
            ADD_FAILURE() << "accepted " << b.props.dump();
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(b.field), std::string::npos) << e.what();
            // The third argument of build() must appear in the message too, so that the broken
            // content can be located.
            EXPECT_NE(std::string(e.what()).find("Scenes/broken"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(world.find("A_Star"), o);  // nothing of a broken template stays
    log::setQuiet(false);
}

// The battlefields as shipped, with the A_Star grid of the scene "Start": the scenery blocks its
// cells, the edge of the field bounds the grid, and the two halves stay connected.
TEST(PathGridBattlefield, EveryBattlefieldLeavesAWayBetweenTheArmies) {
    const char* env = std::getenv("TF_ASSETS");
    std::filesystem::path assets = env ? env : TF_SOURCE_ASSETS;
    // Without the assets the test is skipped rather than failed.
    if (!std::filesystem::exists(assets / "Scenes" / "Start.json")) GTEST_SKIP() << "no assets at " << assets;
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("Scenes/scene" + std::to_string(n));
        WorldConfig config;
        config.assets = assets;
        // A new world for each battlefield keeps the scenery of the previous one out of the scan.
        World world{config};
        nlohmann::json aStar;
        for (const auto& o : world.resources().loadJson("Scenes/Start")["objects"])
            if (o.value("name", "") == "A_Star") aStar = o;
        ASSERT_TRUE(aStar.is_object());
        auto* grid = world.build(aStar, nullptr, "Scenes/Start")->getComponent<PathGrid>();
        ASSERT_NE(grid, nullptr);
        SceneObject* field = world.instantiate("Scenes/scene" + std::to_string(n));
        field->setPosition({0, 0, 0});
        // The world is never stepped here, so the grid does not scan itself and has to be told.
        grid->scan();

        std::vector<Collider*> grounds;
        for (Collider* c : physics::colliders(world))
            if (c->object().compareTag("Plane")) grounds.push_back(c);
        ASSERT_FALSE(grounds.empty());
        int groundCells = 0;
        for (int iz = 0; iz < grid->cellsZ(); ++iz)
            for (int ix = 0; ix < grid->cellsX(); ++ix) {
                Vec3 c = grid->cellCenter(ix, iz);
                RaycastHit hit;
                bool onGround = false;
                // A ray straight down from y = 50 through the cell's centre; hitting any one of
                // the ground colliders is enough.
                for (Collider* g : grounds) onGround |= g->raycast({{c.x, 50, c.z}, {0, -1, 0}}, hit);
                // This holds in one direction only: a cell with ground under it may still be
                // blocked by scenery.
                if (!onGround) {
                    EXPECT_FALSE(grid->cellWalkable(ix, iz)) << c.x << "," << c.z;
                }
                groundCells += onGround;
            }
        for (Collider* c : physics::colliders(world)) {
            if (c->isTrigger || c->object().compareTag("Plane")) continue;
            Vec3 mn, mx;
            c->worldBounds(mn, mx);
            // Only the cell under the middle of the bounds is checked, not the whole footprint.
            Vec3 mid = (mn + mx) * 0.5f;
            int ix, iz;
            // Leaves out what lies wholly above or below the height range, and what has its middle
            // off the grid, where there is no cell to ask about.
            if (mn.y > grid->heightMax || mx.y < grid->heightMin || !grid->cellAt(mid.x, mid.z, ix, iz))
                continue;
            EXPECT_FALSE(grid->cellWalkable(ix, iz)) << c->object().name();
        }
        EXPECT_GT(groundCells, 0);
        // Most of the ground stays open to walk on.
        EXPECT_GT(grid->walkableCount(), groundCells * 6 / 10);
        EXPECT_TRUE(grid->connected({0, 0, -5}, {0, 0, 8}));
    }
}

}  // namespace

// A width like 1e30 divided by the cell size fits no int, so cell ranges must be limited to the
// grid before they are converted. In the table, -1 means that no exact count is demanded, only one
// that does not exceed the number of cells.
TEST_F(PathGridTest, HugeOrDegenerateObstaclesBlockWhatTheyCoverWithoutOverflow) {
    struct Case {
        const char* name;
        Vec3 size;
        int walkable;
    } cases[] = {
        {"far larger than any grid", {1e30f, 1, 1e30f}, 0},
        {"infinitely wide", {std::numeric_limits<float>::infinity(), 1, 1}, -1},
        {"not a number", {std::nanf(""), 1, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = &box("rock", {0, 0.5f, 0}, c.size)->object();
        grid->scan();
        if (c.walkable >= 0) {
            EXPECT_EQ(grid->walkableCount(), c.walkable);
        }
        EXPECT_LE(grid->walkableCount(), grid->cellCount());
        world.destroy(o);
        // Ends the frame without advancing time, so the destroyed rock is cleared away before the
        // next case adds its own.
        world.step(0);
    }
}
