// A capsule standing upright over a box that is not turned (a soldier on the ground) takes a short
// way to its contact: it must give the very floats of the general closest-points test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/physics/shapes.h"

using namespace engine;
using namespace engine::physics;

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The contact as the general way finds it: closest points between the segment and the box.
bool generalContact(const Capsule& me, const Obb& box, Contact& k) {
    Vec3 p, q;
    closestSegmentBox(me.a, me.b, box, p, q);
    Vec3 gap = p - q;
    float d2 = gap.lengthSquared();
    if (d2 >= me.radius * me.radius) return false;
    float d = std::sqrt(d2);
    if (!(d > 1e-5f)) ADD_FAILURE() << "the segment reaches into the box: not a case of this table";
    k = {gap / d, q, me.radius - d};
    return true;
}

TEST(GroundContact, UprightCapsulesOverAnUnturnedBoxMatchTheGeneralTestBitForBit) {
    Obb ground;
    ground.center = {0.3f, -0.5f, 1.1f};
    ground.half = {6.5f, 0.5f, 11.5f};
    struct Case {
        const char* what;
        Vec3 foot;
        float radius, height;
    };
    const Case cases[] = {
        {"standing on the top", {1.37f, 0, -2.91f}, 0.38f, 1.5f},
        {"a hair above", {-4.02f, 1e-6f, 3.3f}, 0.38f, 1.5f},
        {"the probe a skin wider", {2.5f, 0, 7.77f}, 0.40f, 1.5f},
        {"hovering out of reach", {0, 0.5f, 0}, 0.38f, 1.5f},
        {"on the very edge", {6.8f, 0, 12.6f}, 0.38f, 1.5f},
        {"past the edge", {6.81f, 0, 0}, 0.38f, 1.5f},
        {"sunk into the top", {-1, -0.2f, 1}, 0.38f, 1.5f},
        {"a sphere", {3.1f, 0.01f, -6.2f}, 0.45f, 0.5f},
        {"far corner", {-6.19f, 0.003f, -10.39f}, 0.45f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float half = std::max(0.0f, c.height * 0.5f - c.radius);
        Vec3 mid = c.foot + Vec3{0, c.height * 0.5f, 0};
        Capsule cap{mid - Vec3{0, half, 0}, mid + Vec3{0, half, 0}, c.radius};
        Contact fast, general;
        bool a = capsuleContact(cap, Shape::ofBox(ground), fast);
        bool b = generalContact(cap, ground, general);
        ASSERT_EQ(a, b);
        if (!a) continue;
        EXPECT_TRUE(sameBits(fast.normal, general.normal));
        EXPECT_TRUE(sameBits(fast.point, general.point));
        EXPECT_TRUE(sameBits(fast.depth, general.depth));
    }
}

}  // namespace
