#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/world.h"
#include "support/synthetic_soldier.h"

using namespace engine;

namespace {

constexpr float kRadius = 0.38f;

class ControllerTest : public ::testing::Test {
protected:
    World world{WorldConfig{}};

    BoxCollider* box(const char* name, Vec3 pos, Vec3 size, Vec3 euler = {}) {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        o->setLocalEulerAngles(euler);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    BoxCollider* ground() {
        BoxCollider* g = box("ground", {0, -0.5f, 0}, {200, 1, 200});
        g->object().setTag("Plane");
        return g;
    }
    // Set up as the game sets up a soldier: a trigger capsule, a rigid body without gravity and
    // the controller, all on one object standing on the ground.
    CharacterController* soldier(const char* name, Vec3 pos) {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        auto* cc = testing_support::equipSoldierPhysics(o, kRadius);
        cc->slopeLimit = 0;
        return cc;
    }
    static float horizontalDistance(const SceneObject& a, const SceneObject& b) {
        Vec3 d = a.position() - b.position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
};

TEST_F(ControllerTest, WalksAlongTheGroundWithoutBeingPushedOrBlocked) {
    ground();
    CharacterController* s = soldier("s", {0, 0, 0});
    for (int i = 0; i < 100; ++i) {
        Vec3 made = s->move({0.05f, 0, 0.02f});
        ASSERT_NEAR(made.x, 0.05f, 1e-6f);
        ASSERT_NEAR(made.z, 0.02f, 1e-6f);
        ASSERT_EQ(made.y, 0);
    }
    EXPECT_NEAR(s->object().position().x, 5, 1e-3f);
    EXPECT_EQ(s->object().position().y, 0);
    EXPECT_TRUE(s->isGrounded());
    // Standing still on the ground leaves it where it is.
    EXPECT_EQ(s->move({}), Vec3{});
    // A direction with a small downward part (a target a little lower) does not sink it.
    s->move({0.1f, -0.05f, 0});
    EXPECT_EQ(s->object().position().y, 0);
}

// Grounded is asked of the solids where they stand when asked, at the place the last move left
// the controller: nothing before the first move, then the ground while it is there.
TEST_F(ControllerTest, IsGroundedWhereTheLastMoveLeftIt) {
    BoxCollider* floor = ground();
    CharacterController* s = soldier("s", {0, 0, 0});
    EXPECT_FALSE(s->isGrounded());
    s->move({0.1f, 0, 0});
    EXPECT_TRUE(s->isGrounded());
    floor->setEnabled(false);
    EXPECT_FALSE(s->isGrounded());
}

TEST_F(ControllerTest, SlidesAlongAWall) {
    ground();
    box("wall", {1.5f, 1, 0}, {1, 2, 20});  // its face at x = 1
    CharacterController* s = soldier("s", {0, 0, 0});
    for (int i = 0; i < 40; ++i) s->move(Vec3{1, 0, 1}.normalized() * 0.1f);
    Vec3 p = s->object().position();
    EXPECT_LE(p.x, 1 - kRadius + 1e-4f);                   // stopped at the face
    EXPECT_GT(p.x, 1 - kRadius - 0.01f);                   // and pressed against it
    EXPECT_NEAR(p.z, 40 * 0.1f / std::sqrt(2.0f), 0.05f);  // the along-wall part kept going
    EXPECT_EQ(p.y, 0);
}

TEST_F(ControllerTest, IsPushedOutAlongARotatedWallsNormal) {
    ground();
    box("wall", {2, 1, 0}, {1, 2, 20}, {0, 45, 0});
    CharacterController* s = soldier("s", {0, 0, 0});
    for (int i = 0; i < 60; ++i) s->move({0.1f, 0, 0});
    // Yawed 45 degrees the wall's local x is (cos45, 0, -sin45): its near face is the plane
    // through centre - 0.5 x with the normal -x.
    Vec3 n = Vec3{-1, 0, 1}.normalized();
    Vec3 onFace{2 - 0.5f * std::cos(kPi / 4), 0, 0.5f * std::sin(kPi / 4)};
    float gap = Vec3::dot(s->object().position() - onFace, n);
    EXPECT_NEAR(gap, kRadius, 2e-3f);
    EXPECT_GT(s->object().position().z, 0.5f);  // slid along it
}

TEST_F(ControllerTest, TwoSoldiersDoNotPassThroughEachOther) {
    ground();
    CharacterController* a = soldier("a", {0, 0, 0});
    CharacterController* b = soldier("b", {3, 0, 0});
    for (int frame = 0; frame < 60; ++frame) {
        a->move({0.1f, 0, 0});
        b->move({-0.1f, 0, 0});
        ASSERT_GE(horizontalDistance(a->object(), b->object()), 2 * kRadius - 1e-4f) << "frame " << frame;
    }
    EXPECT_EQ(a->object().position().y, 0);
    EXPECT_EQ(b->object().position().y, 0);

    // Off-centre, the walker slides round the one standing still.
    CharacterController* c = soldier("c", {10, 0, 0.3f});
    CharacterController* d = soldier("d", {12, 0, 0});
    for (int frame = 0; frame < 50; ++frame) {
        c->move({0.1f, 0, 0});
        ASSERT_GE(horizontalDistance(c->object(), d->object()), 2 * kRadius - 1e-4f);
    }
    EXPECT_GT(c->object().position().x, 13);
    EXPECT_NEAR(d->object().position().x, 12, 1e-6f);
}

TEST_F(ControllerTest, ACrowdPressedTogetherStaysApart) {
    ground();
    std::vector<CharacterController*> crowd;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            crowd.push_back(soldier("s", {float(i) * 3 - 7.5f, 0, float(j) * 3 - 7.5f}));
    for (int frame = 0; frame < 150; ++frame) {
        world.step(1 / 60.f);
        for (CharacterController* s : crowd) {
            Vec3 toCentre = -s->object().position();
            toCentre.y = 0;
            s->move(toCentre.normalized() * 0.08f);
        }
    }
    float closest = 1e9f, farthest = 0;
    for (size_t i = 0; i < crowd.size(); ++i) {
        farthest = std::max(farthest, crowd[i]->object().position().length());
        for (size_t j = i + 1; j < crowd.size(); ++j)
            closest = std::min(closest, horizontalDistance(crowd[i]->object(), crowd[j]->object()));
    }
    EXPECT_GT(closest, 2 * kRadius - 0.02f);  // a few push rounds leave at most a sliver
    EXPECT_LT(farthest, 4.5f);                // and they did gather
}

TEST_F(ControllerTest, TriggersOwnCollidersAndLowMarkersDoNotBlock) {
    ground();
    SceneObject* gate = world.createObject("gate");
    gate->setPosition({1, 0, 0});
    auto* t = gate->addComponent<BoxCollider>();
    t->size = {0.5f, 3, 3};
    t->isTrigger = true;
    box("marker", {3, 0.025f, 0}, {1, 0.05f, 1});  // a flat spawn marker on the ground
    CharacterController* s = soldier("s", {0, 0, 0});
    for (int i = 0; i < 50; ++i) s->move({0.1f, 0, 0});
    EXPECT_NEAR(s->object().position().x, 5, 1e-3f);
    EXPECT_EQ(s->object().position().y, 0);
}

TEST_F(ControllerTest, InactiveAndDestroyedObstaclesTakeNoPart) {
    ground();
    BoxCollider* wall = box("wall", {1.5f, 1, 0}, {1, 2, 4});
    wall->object().setActive(false);
    CharacterController* s = soldier("s", {0, 0, 0});
    for (int i = 0; i < 30; ++i) s->move({0.1f, 0, 0});
    EXPECT_NEAR(s->object().position().x, 3, 1e-3f);

    wall->object().setActive(true);
    s->object().setPosition({0, 0, 0});
    world.step(1 / 60.f);
    for (int i = 0; i < 30; ++i) s->move({0.1f, 0, 0});
    EXPECT_LE(s->object().position().x, 1 - kRadius + 1e-4f);

    world.destroy(&wall->object());
    world.step(1 / 60.f);
    for (int i = 0; i < 30; ++i) s->move({0.1f, 0, 0});
    EXPECT_GT(s->object().position().x, 2);

    // A disabled controller does not move at all.
    s->setEnabled(false);
    Vec3 before = s->object().position();
    EXPECT_EQ(s->move({1, 0, 0}), Vec3{});
    EXPECT_EQ(s->object().position(), before);
}

TEST_F(ControllerTest, TheGridKeptAcrossFramesFollowsWallsMovedAddedAndLostBetweenThem) {
    ground();
    BoxCollider* wall = box("wall", {30, 1, 0}, {1, 2, 4});
    CharacterController* s = soldier("s", {0, 0, 0});
    world.step(1 / 60.f);
    // Boxes come and go in numbers between the frames, so the table is also packed on the way.
    std::vector<SceneObject*> clutter;
    for (int frame = 0; frame < 6; ++frame) {
        for (SceneObject* o : clutter) world.destroy(o);
        clutter.clear();
        for (int i = 0; i < 150; ++i)
            clutter.push_back(&box("clutter", {-20, 1, float(i)}, {1, 1, 1})->object());
        world.step(1 / 60.f);
    }
    // Placed by code (not moved through the physics) far from where the grid last saw it.
    wall->object().setPosition({1.5f, 1, 0});
    world.step(1 / 60.f);
    for (int i = 0; i < 30; ++i) s->move({0.1f, 0, 0});
    EXPECT_NEAR(s->object().position().x, 1 - kRadius, 1e-3f);
    wall->object().setPosition({1.5f, 1, 30});
    box("late wall", {4.5f, 1, 0}, {1, 2, 4});
    world.step(1 / 60.f);
    for (int i = 0; i < 40; ++i) s->move({0.1f, 0, 0});
    EXPECT_NEAR(s->object().position().x, 4 - kRadius, 1e-3f);
}

TEST_F(ControllerTest, OneLongMoveDoesNotTunnelThroughAThinWall) {
    ground();
    box("wall", {2, 1, 0}, {0.1f, 2, 4});
    CharacterController* s = soldier("s", {0, 0, 0});
    s->move({5, 0, 0});
    EXPECT_LT(s->object().position().x, 2 - 0.05f - kRadius + 1e-3f);
}

TEST_F(ControllerTest, SoldierUnderAParentMovesInWorldSpace) {
    ground();
    SceneObject* army = world.createObject("Lan");
    army->setPosition({5, 0, 5});
    CharacterController* s = soldier("s", {6, 0, 6});
    s->object().setParent(army);
    box("wall", {7.5f, 1, 6}, {1, 2, 4});
    for (int i = 0; i < 20; ++i) s->move({0.1f, 0, 0});
    EXPECT_NEAR(s->object().position().x, 7 - kRadius, 1e-3f);
    EXPECT_NEAR(s->object().localPosition().x, 2 - kRadius, 1e-3f);
}

// The solids a move tests come in the grid's order (its cells x first, then the large ones), a
// solid spanning several of the searched cells once; a search wider than the grid takes the
// table's order. So again with a crowd in the same cells, above every search: a table that big
// is searched by fetching ahead.
TEST_F(ControllerTest, SolidsNearComeOnceEachInTheGridsOrder) {
    BoxCollider* floor = ground();
    BoxCollider* wall = box("wall", {0, 1, 1}, {6, 2, 1});  // over cells -2 to 1 in x
    BoxCollider* post = box("post", {5, 1, 1}, {0.5f, 2, 0.5f});
    SceneObject* self = world.createObject("self");
    auto& scene = physics::PhysicsScene::of(world);
    struct Case {
        const char* what;
        Vec3 min, max;
        std::vector<const Collider*> want;
    };
    const Case cases[] = {
        {"one cell", {-1, 0, 0.2f}, {-0.5f, 1, 0.8f}, {wall, floor}},
        {"several cells", {-3, 0, 0.2f}, {6, 1, 0.8f}, {wall, post, floor}},
        {"wider than the grid", {-1e6f, 0, -1e6f}, {1e6f, 1, 1e6f}, {floor, wall, post}},
    };
    std::vector<physics::PhysicsScene::Solid> found;
    for (const bool crowd : {false, true}) {
        if (crowd) {
            for (int k = 0; k < 2500; ++k)
                box("crowd", {-4 + 0.004f * float(k), 5, 0.5f}, {0.1f, 0.1f, 0.1f});
            world.step(1 / 60.f);
        }
        for (const Case& c : cases) {
            scene.solidsNear(*self, c.min, c.max, found);
            // A solid is known by its bounds: the three are far apart.
            std::vector<const Collider*> got;
            for (const auto& solid : found)
                for (const Collider* k :
                     {static_cast<const Collider*>(floor), static_cast<const Collider*>(wall),
                      static_cast<const Collider*>(post)}) {
                    Vec3 mn, mx;
                    k->worldBounds(mn, mx);
                    if (solid.min == mn && solid.max == mx) got.push_back(k);
                }
            EXPECT_EQ(got, c.want) << c.what << (crowd ? ", with the crowd" : "");
        }
    }
}

// A solid shifted a little, staying in the cells it covered, is found where it is now and no longer
// where it was: placed by code between frames, moved by its own controller within the frame, and the
// ground (too big for the cells) raised between frames.
TEST(ControllerSolids, OneShiftedWithinItsCellsIsFoundWhereItNowIs) {
    struct Case {
        const char* what;
        Vec3 at, size;  // a box (no size: a soldier) ...
        Vec3 shift;     // ... shifted by this
        bool ownMove;   // through its own controller in the frame, else placed before the next frame
        Vec3 now, was;  // a point the shift brings it to, and one it leaves
    };
    const Case cases[] = {
        {"box placed",
         {0.5f, 1, 0.5f},
         {0.4f, 0.4f, 0.4f},
         {0.8f, 0, 0},
         false,
         {1.4f, 1, 0.5f},
         {0.6f, 1, 0.5f}},
        {"soldier moving", {0.5f, 0, 0.5f}, {}, {0.6f, 0, 0}, true, {1.35f, 1, 0.5f}, {0.3f, 1, 0.5f}},
        {"ground raised", {0, -0.5f, 0}, {200, 1, 200}, {0, 0.4f, 0}, false, {3, 0.3f, 3}, {3, -0.8f, 3}},
    };
    for (const Case& c : cases) {
        World world{WorldConfig{}};
        SceneObject* o = world.createObject("solid");
        o->setPosition(c.at);
        Collider* solid = nullptr;
        CharacterController* controller = nullptr;
        if (c.size == Vec3{}) {
            controller = testing_support::equipSoldierPhysics(o, kRadius);
            solid = controller;
        } else {
            auto* b = o->addComponent<BoxCollider>();
            b->size = c.size;
            solid = b;
        }
        SceneObject* self = world.createObject("self");
        auto& scene = physics::PhysicsScene::of(world);
        auto found = [&](Vec3 at) {
            std::vector<physics::PhysicsScene::Solid> out;
            scene.solidsNear(*self, at - Vec3{0.01f, 0.01f, 0.01f}, at + Vec3{0.01f, 0.01f, 0.01f}, out);
            Vec3 mn, mx;
            solid->worldBounds(mn, mx);
            for (const auto& s : out)
                if (s.min == mn && s.max == mx) return true;
            return false;
        };
        // Two frames: the cells the first one used are fitted into the grid's window by the second.
        world.step(1 / 60.f);
        world.step(1 / 60.f);
        ASSERT_FALSE(found(c.now)) << c.what;
        ASSERT_TRUE(found(c.was)) << c.what;
        if (c.ownMove) {
            controller->move(c.shift);
        } else {
            o->setPosition(c.at + c.shift);
            world.step(1 / 60.f);
        }
        EXPECT_TRUE(found(c.now)) << c.what;
        EXPECT_FALSE(found(c.was)) << c.what;
    }
}

}  // namespace

// With no ground under him, a soldier stands on another's head or on the shoulder of one lower
// down beside him, but not on one at his own height: that one only pushes him aside.
TEST(ControllerStanding, OnOtherSoldiersOnlyWhereTheyAreUnderfoot) {
    struct Case {
        const char* what;
        Vec3 other;  // where the other soldier stands; ours is at the origin
        bool grounded;
    };
    const Case cases[] = {
        {"on a head", {0, -1.5f, 0}, true},
        {"on a lower shoulder", {0.5f, -1.2f, 0}, true},
        {"beside, at the same height", {0.7f, 0, 0}, false},
        {"beside, higher up", {0.7f, 0.6f, 0}, false},
    };
    for (const Case& c : cases) {
        World world{WorldConfig{}};
        SceneObject* o = world.createObject("other");
        o->setPosition(c.other);
        testing_support::equipSoldierPhysics(o, kRadius);
        SceneObject* self = world.createObject("self");
        CharacterController* s = testing_support::equipSoldierPhysics(self, kRadius);
        const Vec3 made = s->move({0, -0.1f, 0});
        EXPECT_EQ(s->isGrounded(), c.grounded) << c.what;
        // Standing, he does not sink; with nothing underfoot, he falls the whole way.
        EXPECT_NEAR(made.y, c.grounded ? 0.0f : -0.1f, 1e-5f) << c.what;
    }
}
