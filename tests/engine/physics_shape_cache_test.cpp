/*
 * Guards the world shape that a collider keeps between queries against going stale. One soldier
 * with a capsule and a box hangs two levels deep in a hierarchy; each case has both shapes
 * computed, changes a pose or a field, and compares them with those of new colliders on the same
 * object. The changes pile up, so the order of the table matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

using namespace engine;

namespace {

// Compares bytes, with no tolerance: even zeros of opposite sign count as different. The kinds
// must agree first, since just the member belonging to the kind is compared.
bool sameShape(const physics::Shape& a, const physics::Shape& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == physics::Shape::Kind::Box) return std::memcmp(&a.box, &b.box, sizeof a.box) == 0;
    return std::memcmp(&a.capsule, &b.capsule, sizeof a.capsule) == 0;
}

// A collider keeps its world shape between changes: after each change below, the kept shape must
// be the one a collider made afresh computes.
TEST(ColliderShapeCache, FollowsEveryChangeOfPoseAndFields) {
    World world{WorldConfig{}};
    SceneObject* army = world.createObject("army");
    SceneObject* rank = world.createObject("rank");
    rank->setParent(army);
    SceneObject* soldier = world.createObject("soldier");
    soldier->setParent(rank);
    soldier->setLocalPosition({1, 0, 2});
    auto* capsule = soldier->addComponent<CapsuleCollider>();
    auto* box = soldier->addComponent<BoxCollider>();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case starts from what the earlier ones left. After the re-parenting, for example, rank
    // no longer has a say in the soldier's pose, and the zero scale stays until the next case
    // undoes it.
    const Case cases[] = {
        {"own move",
         [&] {
             soldier->setPosition({3, 0, -1});
         }},
        {"parent move",
         [&] {
             rank->setLocalPosition({0, 0, 5});
         }},
        {"grandparent turn",
         [&] {
             army->setLocalEulerAngles({0, 90, 0});
         }},
        {"grandparent scale",
         [&] {
             army->setLocalScale({2, 1, 3});
         }},
        {"re-parented", [&] { soldier->setParent(army, false); }},
        {"radius", [&] { capsule->radius = 0.7f; }},
        {"height", [&] { capsule->height = 3; }},
        {"centre",
         [&] {
             capsule->center = {0, 1, 0};
             box->center = {0, 0.5f, 0};
         }},
        {"box size",
         [&] {
             box->size = {2, 1, 0.5f};
         }},
        {"zero scale",
         [&] {
             soldier->setLocalScale({0, 0, 0});
         }},
        {"scale back",
         [&] {
             soldier->setLocalScale({1, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        (void)capsule->worldShape();  // keep the shape from before the change
        (void)box->worldShape();
        c.change();
        // A new collider has no earlier shape to fall back on. It starts with default fields, so
        // those the cases change must be copied before its shape is asked for.
        auto* freshCapsule = soldier->addComponent<CapsuleCollider>();
        freshCapsule->radius = capsule->radius;
        freshCapsule->height = capsule->height;
        freshCapsule->center = capsule->center;
        auto* freshBox = soldier->addComponent<BoxCollider>();
        freshBox->size = box->size;
        freshBox->center = box->center;
        EXPECT_TRUE(sameShape(capsule->worldShape(), freshCapsule->worldShape())) << c.what;
        EXPECT_TRUE(sameShape(box->worldShape(), freshBox->worldShape())) << c.what;
        // Taken off again so that the soldier enters the next case with just the two colliders
        // under test.
        soldier->removeComponent(freshCapsule);
        soldier->removeComponent(freshBox);
        world.step(1 / 60.f);
    }
}

}  // namespace
