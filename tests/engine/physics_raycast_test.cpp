/*
 * Casts single rays through small worlds of boxes and capsules and checks which collider is hit
 * first, how far away, at what point and with what normal. The fixture owns a world; its helpers
 * add one object with one collider each, and cast() normalizes the direction before asking
 * physics::raycast. Positions and sizes are picked so that the expected hit can be worked out by
 * hand. The last test goes through a camera as well, from a ground point to a pixel and back.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

// Google Test builds a new fixture for each test, so colliders from one test are never in the way
// in another.
class RaycastTest : public ::testing::Test {
protected:
    World world{WorldConfig{}};

    BoxCollider* box(const char* name, Vec3 pos, Vec3 size, Vec3 euler = {}, Vec3 scale = {1, 1, 1}) {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        o->setLocalEulerAngles(euler);
        o->setLocalScale(scale);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    // A soldier's trigger capsule: centre (0, 1, 0), height 2, radius 0.45.
    CapsuleCollider* soldier(const char* name, Vec3 pos) {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        auto* c = o->addComponent<CapsuleCollider>();
        c->center = {0, 1, 0};
        c->height = 2;
        c->radius = 0.45f;
        c->isTrigger = true;
        return c;
    }
    // Takes a direction of whatever length, as long as it is not zero; normalizing it keeps
    // hit.distance in world units.
    bool cast(Vec3 origin, Vec3 dir, RaycastHit& hit) {
        return physics::raycast(world, {origin, dir.normalized()}, hit);
    }
};

// Compares axis by axis, and a failure is reported at these lines rather than at the caller's, so
// a loop needs a trace to tell its cases apart.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

TEST_F(RaycastTest, HitsBoxesWithTheirScaleAndRotation) {
    struct Case {
        const char* what;
        Vec3 pos, size, euler, scale;
        Vec3 origin, dir;
        float distance;
        Vec3 normal;
    };
    // Half the diagonal of a 2 by 2 square: turned by 45 degrees, the box at z 5 has its nearest
    // edge at 5 - 1.414 = 3.586 instead of a face at 4.
    const float diag = std::sqrt(2.0f);
    const Case cases[] = {
        {"plain box, front face", {0, 0, 5}, {2, 2, 2}, {}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 4, {0, 0, -1}},
        {"size scaled by the object",
         {6, 0, 0},
         {1, 1, 1},
         {},
         {4, 1, 1},
         {0, 0, 0},
         {1, 0, 0},
         4,
         {-1, 0, 0}},
        {"rotated 45 degrees: the edge comes first",
         {0, 0, 5},
         {2, 2, 2},
         {0, 45, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 1},
         5 - diag,
         {0, 0, -1}},
        {"from above onto the top face",
         {0, -0.5f, 0},
         {20, 1, 20},
         {},
         {1, 1, 1},
         {3, 10, 2},
         {0, -1, 0},
         10,
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table's boxes overlap along the same rays, so each case needs a world of its own
        // rather than the fixture's.
        World w{WorldConfig{}};
        SceneObject* o = w.createObject("box");
        o->setPosition(c.pos);
        o->setLocalEulerAngles(c.euler);
        o->setLocalScale(c.scale);
        o->addComponent<BoxCollider>()->size = c.size;
        RaycastHit hit;
        ASSERT_TRUE(physics::raycast(w, {c.origin, c.dir.normalized()}, hit));
        EXPECT_NEAR(hit.distance, c.distance, kEps);
        expectNear(hit.point, c.origin + c.dir.normalized() * c.distance);
        // The turned box is met on the edge shared by two faces. Either face's normal leans 45
        // degrees from the ray, so the normal is compared just for boxes without rotation.
        if (c.euler == Vec3{}) expectNear(hit.normal, c.normal);
        EXPECT_EQ(&hit.collider->object(), o);
    }
}

TEST_F(RaycastTest, HitsCapsulesOnTheSideAndTheCaps) {
    CapsuleCollider* cap = soldier("s", {3, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(cast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, cap);
    EXPECT_NEAR(hit.distance, 3 - 0.45f, kEps);
    expectNear(hit.normal, {-1, 0, 0});

    ASSERT_TRUE(cast({3, 10, 0}, {0, -1, 0}, hit));  // top of the upper sphere
    EXPECT_NEAR(hit.point.y, 2, kEps);
    expectNear(hit.normal, {0, 1, 0});

    // Grazing past the rounded top misses; just inside it hits.
    EXPECT_FALSE(cast({0, 1.9f, -0.44f}, {1, 0, 0}, hit));
    // The capsule's straight part runs from y 0.45 to 1.55. At y 1.5 the ray passes 0.44 from the
    // axis, inside the radius 0.45. At y 1.9 it is also 0.35 above the cap's centre, 0.56 away in
    // all, and misses.
    EXPECT_TRUE(cast({0, 1.5f, -0.44f}, {1, 0, 0}, hit));
}

TEST_F(RaycastTest, ScaledCapsuleUsesTheLargerHorizontalScale) {
    CapsuleCollider* cap = soldier("s", {0, 0, 0});
    cap->object().setLocalScale({1, 2, 3});  // radius 0.45 * 3, height 4
    RaycastHit hit;
    ASSERT_TRUE(cast({-5, 1.5f, 0}, {1, 0, 0}, hit));
    // The larger of the scales 1 and 3 counts, even though the ray runs along x, where the scale
    // is 1. At y 1.5 it meets the straight side, which spans y 1.35 to 2.65.
    EXPECT_NEAR(hit.point.x, -1.35f, kEps);
    ASSERT_TRUE(cast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2 + 2, kEps);  // centre (0, 1, 0) scaled to y 2, half height 2
}

TEST_F(RaycastTest, FirstHitWinsAndTriggersCount) {
    BoxCollider* ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->object().setTag("Plane");
    CapsuleCollider* s = soldier("soldier", {0, 0, 0});
    RaycastHit hit;
    // Straight down onto the soldier: its trigger is met before the ground below it.
    ASSERT_TRUE(cast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, s);
    // Beside it the ground is the first hit.
    ASSERT_TRUE(cast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_TRUE(hit.collider->object().compareTag("Plane"));
    expectNear(hit.point, {2, 0, 0});
    // A ray that starts inside a collider hits it at once.
    ASSERT_TRUE(cast({0, 1, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, s);
    // The origin is the capsule's centre, and the distance is exactly zero, not the way out
    // through the surface.
    EXPECT_EQ(hit.distance, 0);
}

TEST_F(RaycastTest, MissesAndIgnoresWhatTakesNoPart) {
    BoxCollider* b = box("b", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, -1}, hit));  // pointing away
    EXPECT_FALSE(cast({0, 3, 0}, {0, 0, 1}, hit));   // passing above

    b->object().setActive(false);
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 1}, hit));
    b->object().setActive(true);
    EXPECT_TRUE(cast({0, 0, 0}, {0, 0, 1}, hit));  // back in once active again

    b->setEnabled(false);
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 1}, hit));
    // Needed again below, as the collider that lies behind the child.
    b->setEnabled(true);

    SceneObject* parent = world.createObject("parent");
    BoxCollider* child = box("child", {0, 0, 2}, {1, 1, 1});
    child->object().setParent(parent);
    parent->setActive(false);
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, hit));
    // The child's front face, at z 1.5, is nearer than b's at z 4, so b can be the hit just
    // because the child is left out.
    EXPECT_EQ(hit.collider, b);  // the child of an inactive parent is skipped

    world.destroy(&b->object());
    world.step(1 / 60.f);
    // Checked after a step: the test asks that a destroyed collider is gone by then, not that it
    // vanishes within destroy().
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(RaycastTest, TouchThroughTheCameraLandsOnTheGroundPointSeen) {
    BoxCollider* ground = box("ground", {0, -0.5f, 0}, {30, 1, 30});
    ground->object().setTag("Plane");
    SceneObject* camObj = world.createObject("camera");
    camObj->setTag("MainCamera");
    camObj->setPosition({0, 32.3f, -23.8f});
    // From height 32.3, a pitch of 54 degrees meets the ground about 23.5 ahead, near z -0.3, so
    // the targets lie around the middle of the view.
    camObj->setLocalEulerAngles({54, 0, 0});
    auto* cam = camObj->addComponent<Camera>();
    cam->fieldOfView = 50;
    for (Vec3 target : {Vec3{0, 0, 0}, Vec3{-4, 0, -6}, Vec3{5, 0, 1.1f}}) {
        Vec3 px = cam->worldToScreenPoint(target, world.screen());
        // Both conversions must use the same screen, or the pixel would stand for another ray.
        Ray ray = cam->screenPointToRay({px.x, px.y}, world.screen());
        RaycastHit hit;
        ASSERT_TRUE(physics::raycast(world, ray, hit));
        EXPECT_EQ(hit.collider, ground);
        EXPECT_NEAR(hit.point.x, target.x, 1e-3f);
        EXPECT_NEAR(hit.point.z, target.z, 1e-3f);
    }
}

}  // namespace
