// World poses are cached: every change to an object or any ancestor must reach the cached reads of
// the whole subtree, and an object that reports its moves lands in the world's move log.

#include <gtest/gtest.h>

#include <functional>

#include "engine/object.h"
#include "engine/world.h"

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(TransformCache, ChangingAnAncestorMovesTheCachedSubtree) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& root, SceneObject& mid)> change;
        Vec3 grandchild;  // world position of the grandchild after the change
    };
    // The grandchild stands at (1, 0, 0) under mid at (0, 0, 2) under root at the origin.
    const Case cases[] = {
        {"root moved",
         [](SceneObject& r, SceneObject&) {
             r.setPosition({5, 0, 0});
         },
         {6, 0, 2}},
        {"mid moved locally",
         [](SceneObject&, SceneObject& m) {
             m.setLocalPosition({0, 3, 0});
         },
         {1, 3, 0}},
        {"root turned",
         [](SceneObject& r, SceneObject&) {
             r.setLocalEulerAngles({0, 90, 0});
         },
         {2, 0, -1}},
        {"mid scaled",
         [](SceneObject&, SceneObject& m) {
             m.setLocalScale({2, 2, 2});
         },
         {2, 0, 2}},
        {"mid re-parented to the scene root, keeping its pose",
         [](SceneObject& r, SceneObject& m) {
             r.setPosition({0, 0, 10});
             m.setParent(nullptr, true);
         },
         {1, 0, 12}},
    };
    for (const Case& c : cases) {
        engine::World world(engine::WorldConfig{});
        SceneObject* root = world.createObject("root");
        SceneObject* mid = world.createObject("mid", root);
        SceneObject* leaf = world.createObject("leaf", mid);
        mid->setLocalPosition({0, 0, 2});
        leaf->setLocalPosition({1, 0, 0});
        // Read first, so the caches are full before the change.
        expectNear(leaf->position(), {1, 0, 2}, c.what);
        (void)leaf->rotation();
        (void)leaf->localToWorld();
        c.change(*root, *mid);
        expectNear(leaf->position(), c.grandchild, c.what);
        expectNear(leaf->localToWorld().transformPoint({}), c.grandchild, c.what);
        EXPECT_NEAR(Quat::angle(leaf->rotation(), root->rotation() * mid->localRotation()), 0, 1e-3f)
            << c.what;
    }
}

TEST(TransformCache, SetPositionUnderAMovedParentLandsWhereAsked) {
    engine::World world(engine::WorldConfig{});
    SceneObject* parent = world.createObject("parent");
    SceneObject* child = world.createObject("child", parent);
    parent->setLocalScale({2, 1, 2});
    (void)child->position();
    parent->setPosition({4, 0, 0});
    parent->setLocalEulerAngles({0, 45, 0});
    child->setPosition({1, 2, 3});
    expectNear(child->position(), {1, 2, 3}, "set in world space under a turned, scaled, moved parent");
}

TEST(TransformCache, ReportedMovesReachTheLogOncePerRead) {
    engine::World world(engine::WorldConfig{});
    SceneObject* parent = world.createObject("parent");
    SceneObject* soldier = world.createObject("soldier", parent);
    soldier->setReportMoves(true);
    (void)soldier->position();

    soldier->setLocalPosition({1, 0, 0});
    soldier->setLocalPosition({2, 0, 0});  // not read in between: one entry covers both
    ASSERT_EQ(world.movedLog().size(), 1u);
    EXPECT_EQ(world.movedLog()[0], soldier);

    (void)soldier->position();
    parent->setPosition({0, 0, 5});  // an ancestor's move is the soldier's move
    EXPECT_EQ(world.movedLog().size(), 2u);
    expectNear(soldier->position(), {2, 0, 5}, "moved with its parent");

    world.step(1.0f / 60);
    EXPECT_TRUE(world.movedLog().empty()) << "each frame starts with an empty log";
}

TEST(TransformCache, SettingTheValueItHoldsMovesNothing) {
    engine::World world(engine::WorldConfig{});
    SceneObject* parent = world.createObject("parent");
    parent->setPosition({1, 0, 2});
    parent->setLocalEulerAngles({0, 30, 0});
    SceneObject* soldier = world.createObject("soldier", parent);
    soldier->setPosition({3, 0, 4});
    soldier->setReportMoves(true);
    const Vec3 at = soldier->position();
    const Quat facing = soldier->rotation();
    const uint64_t version = soldier->transformVersion();
    // Each again as it is, in world and local space alike.
    soldier->setLocalPosition(soldier->localPosition());
    soldier->setLocalRotation(soldier->localRotation());
    soldier->setLocalScale(soldier->localScale());
    soldier->setPosition({3, 0, 4});
    soldier->setRotation(facing);
    EXPECT_EQ(soldier->transformVersion(), version);
    EXPECT_TRUE(world.movedLog().empty());
    soldier->setPosition({3, 0, 4.5f});
    EXPECT_GT(soldier->transformVersion(), version);
    EXPECT_EQ(world.movedLog().size(), 1u);
    expectNear(at, {3, 0, 4}, "where it was put");
}

TEST(TransformCache, PartsReadOrNotBetweenMovesFollowEveryMove) {
    // Marking an object moved skips the parts below it that are still dirty and unread; a read
    // anywhere below must end that, or a part would keep a stale pose. Each step moves or reads:
    // "R" root +1 in x, "M" mid +1 in y; "r", "m", "l" read root, mid or leaf.
    const std::pair<const char*, Vec3> cases[] = {
        {"RrR", {2, 0, 0}},    {"RlR", {2, 0, 0}},      {"RmR", {2, 0, 0}},
        {"lMRlMR", {2, 2, 0}}, {"mRlRmMlR", {3, 1, 0}}, {"MlMmRR", {2, 2, 0}},
    };
    for (const auto& [steps, moved] : cases) {
        engine::World world(engine::WorldConfig{});
        SceneObject* root = world.createObject("root");
        SceneObject* mid = world.createObject("mid", root);
        SceneObject* leaf = world.createObject("leaf", mid);
        leaf->setLocalPosition({0, 0, 1});
        leaf->setReportMoves(true);
        (void)leaf->position();
        size_t leafReads = 0, movesSeenByLeaf = 0;
        bool leafReadSinceMove = true;
        for (const char* at = steps; *at; ++at) {
            switch (*at) {
                case 'R':
                    root->setLocalPosition(root->localPosition() + Vec3{1, 0, 0});
                    break;
                case 'M':
                    mid->setLocalPosition(mid->localPosition() + Vec3{0, 1, 0});
                    break;
                case 'r':
                    (void)root->position();
                    break;
                case 'm':
                    (void)mid->position();
                    break;
                case 'l':
                    (void)leaf->position();
                    ++leafReads;
                    break;
            }
            if (*at == 'R' || *at == 'M') {
                movesSeenByLeaf += leafReadSinceMove;
                leafReadSinceMove = false;
            } else if (*at == 'l') {
                leafReadSinceMove = true;
            }
        }
        expectNear(leaf->position(), moved + Vec3{0, 0, 1}, steps);
        // The leaf reports once per move after each of its reads.
        EXPECT_EQ(world.movedLog().size(), movesSeenByLeaf) << steps << " (" << leafReads << " reads)";
    }
}

}  // namespace
