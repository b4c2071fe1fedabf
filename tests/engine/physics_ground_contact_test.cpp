// A capsule over a box that is not turned (a soldier on the ground, upright or leaning) takes a
// short way to its contact: it must give the very floats of the general closest-points test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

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

namespace {

Obb unturnedBox(Vec3 center, Vec3 half) {
    Obb box;
    box.center = center;
    box.half = half;
    return box;
}

// Whether the short way takes the segment, and, where it does, gives the search's points.
bool sameAsTheSearch(const Vec3& a, const Vec3& b, const Obb& box, bool& taken) {
    Vec3 p, q, gp, gq;
    taken = closestSegmentOverBox(a, b, box, p, q);
    if (!taken) return true;
    closestSegmentBox(a, b, box, gp, gq);
    return sameBits(p, gp) && sameBits(q, gq);
}

}  // namespace

TEST(GroundContact, TheShortWayOverATopFaceGivesTheSearchsPointsOrDeclines) {
    const float inf = std::numeric_limits<float>::infinity();
    const float above = 0x1p-24f;  // 0.5 + above is the float after 0.5
    const Obb ground = unturnedBox({0, -0.5f, 0}, {6.5f, 0.5f, 11.5f});
    Obb turned = ground;
    turned.axis[0] = Vec3{1, 0, 0.001f}.normalized();
    turned.axis[2] = Vec3::cross(turned.axis[0], turned.axis[1]);
    struct Case {
        const char* what;
        Obb box;
        Vec3 a, b;
        bool taken;
    };
    const Case cases[] = {
        {"leaning, lower end first", ground, {1.37f, 0.4f, -2.91f}, {1.41f, 1.1f, -2.86f}, true},
        {"leaning, upper end first", ground, {-3.2f, 1.13f, 4.4f}, {-3.25f, 0.41f, 4.37f}, true},
        {"upright", ground, {2, 0.4f, 7.77f}, {2, 1.1f, 7.77f}, true},
        {"level", ground, {0.5f, 0.3f, 0.2f}, {1.2f, 0.3f, -0.1f}, true},
        {"a rise too small to solve for", ground, {0.5f, 0.3f, 0.2f}, {0.9f, 0.3000001f, 0.2f}, true},
        {"a point", ground, {-1.1f, 0.02f, 3}, {-1.1f, 0.02f, 3}, true},
        {"ends on the side faces", ground, {6.5f, 0.4f, -11.5f}, {-6.5f, 1.1f, 11.5f}, true},
        {"an end a hair past a side", ground, {std::nextafter(6.5f, inf), 0.4f, 0}, {6, 1.1f, 0}, false},
        {"an end a hair above the top", ground, {1, above, 1}, {1.01f, 0.7f, 1}, true},
        {"an end on the top", ground, {1, 0, 1}, {1.01f, 0.7f, 1}, false},
        {"an end below the top", ground, {1, 0.3f, 1}, {1.01f, -0.1f, 1}, false},
        {"zeros of both signs",
         unturnedBox({-0.0f, -0.5f, 0}, {2, 0.5f, 2}),
         {-0.0f, 0.4f, 0},
         {0, 1.1f, -0.0f},
         true},
        {"far out on a big ground",
         unturnedBox({1e4f, -0.5f, -1e4f}, {1e4f, 0.5f, 1e4f}),
         {1.5e4f, 0.41f, -0.5e4f},
         {1.50001e4f, 1.12f, -0.50002e4f},
         true},
        {"a flat box", unturnedBox({0, 0, 0}, {3, 0, 3}), {0.1f, 0.4f, 0.2f}, {0.12f, 1.1f, 0.19f}, true},
        {"a turned box", turned, {1.37f, 0.4f, -2.91f}, {1.41f, 1.1f, -2.86f}, false},
        {"endless sides", unturnedBox({0, -0.5f, 0}, {inf, 0.5f, inf}), {1, 0.4f, 1}, {1, 1.1f, 1}, false},
        {"an endless end", ground, {1, 0.4f, 1}, {1, inf, 1}, false},
        {"a NaN end", ground, {1, 0.4f, 1}, {std::nanf(""), 1.1f, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool taken = false;
        EXPECT_TRUE(sameAsTheSearch(c.a, c.b, c.box, taken));
        EXPECT_EQ(taken, c.taken);
    }
}

// Segments over and around unturned boxes of every size and place, many of them with ends on a
// side face, a hair above the top or at a zero of either sign: wherever the short way takes one,
// its points are the search's.
TEST(GroundContact, TheShortWayAgreesWithTheSearchOverARandomSweep) {
    std::mt19937 random(24);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto chance = [&](int inTen) { return int(random() % 10) < inTen; };
    // A coordinate across a face of half width h: anywhere between, on either face, at either zero,
    // or a little past.
    auto across = [&](float h) {
        switch (random() % 8) {
            case 0:
                return h;
            case 1:
                return -h;
            case 2:
                return 0.0f;
            case 3:
                return -0.0f;
            case 4:
                return h * uniform(1.0f, 1.01f);
            default:
                return uniform(-h, h);
        }
    };
    auto upward = [&](float top) {
        switch (random() % 6) {
            case 0:
                return std::nextafter(top, std::numeric_limits<float>::infinity());
            case 1:
                return top;
            case 2:
                return top + uniform(0, 1e-5f);
            case 3:
                return top - uniform(0, 0.01f);
            default:
                return top + uniform(0, 2);
        }
    };
    int taken = 0, declined = 0;
    for (int i = 0; i < 200000; ++i) {
        auto zero = [&] { return chance(5) ? -0.0f : 0.0f; };
        Vec3 center{chance(2) ? zero() : uniform(-60, 60), chance(2) ? zero() : uniform(-3, 3),
                    chance(2) ? zero() : uniform(-60, 60)};
        Vec3 half{uniform(0, 40), chance(1) ? 0.0f : uniform(0, 2), uniform(0, 40)};
        const Obb box = unturnedBox(center, half);
        // Built in the box's frame and then placed, as a soldier stands on the ground.
        const float top = half.y;
        Vec3 la{across(half.x), upward(top), across(half.z)};
        Vec3 lb = chance(3) ? Vec3{la.x + uniform(-0.05f, 0.05f), la.y + uniform(-1.5f, 1.5f),
                                   la.z + uniform(-0.05f, 0.05f)}
                            : Vec3{across(half.x), upward(top), across(half.z)};
        if (chance(1)) lb = la;
        if (chance(1)) lb.y = la.y;
        const Vec3 a = la + center, b = lb + center;
        bool took = false;
        ASSERT_TRUE(sameAsTheSearch(a, b, box, took)) << "case " << i;
        ++(took ? taken : declined);
    }
    // The sweep reaches both ways.
    EXPECT_GT(taken, 20000);
    EXPECT_GT(declined, 20000);
}
