/*
 * Checks the arithmetic of ParabolaPath without a battle world. A path is built from start, end,
 * height and a negative gravity, which fix its climb, fall and start velocity; time(t) then moves
 * its current position along the arc, while GetPosition and GetVelocity answer for a given time.
 * isClampStartEnd decides whether times outside the arc are held at its ends.
 */
#include <gtest/gtest.h>

#include "game/battle/parabola_path.h"

using engine::Vec3;
using game::ParabolaPath;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(BattleParabola, LevelArcTable) {
    // The numbers are chosen to come out round: climbing 4.9 at 9.8 takes sqrt(2 * 4.9 / 9.8) = 1
    // second, falling takes another, and 4 units in 2 seconds is a speed of 2.
    ParabolaPath p({0, 0, 0}, {4, 0, 0}, 4.9f, -9.8f);
    EXPECT_FLOAT_EQ(p.upTime(), 1);
    EXPECT_FLOAT_EQ(p.downTime(), 1);
    EXPECT_FLOAT_EQ(p.totalTime(), 2);
    expectNear(p.velocityStart(), {2, 9.8f, 0});
    expectNear(p.top(), {2, 4.9f, 0});
    EXPECT_EQ(p.GetPosition(2), Vec3(4, 0, 0));  // exactly the end point
    EXPECT_EQ(p.GetPosition(0), Vec3(0, 0, 0));
    EXPECT_EQ(p.position(), Vec3(0, 0, 0));
    EXPECT_EQ(p.time(), 0);
    EXPECT_FALSE(p.isClampStartEnd);
    // Velocity: the start one at 0, gravity-bent after.
    expectNear(p.GetVelocity(0), {2, 9.8f, 0});
    expectNear(p.GetVelocity(1), {2, 0, 0});
    expectNear(p.GetVelocity(2), {2, -9.8f, 0});
    p.time(0.5f);
    expectNear(p.position(), {1, 9.8f * 0.5f - 4.9f * 0.25f, 0});
    expectNear(p.velocity(), {2, 4.9f, 0});
}

TEST(BattleParabola, HigherEndHasApexAboveEndAndLongerClimb) {
    ParabolaPath p({0, 0, 0}, {0, 2, 6}, 1, -9.8f);
    // The height is counted from the higher end, so the top is at 2 + 1 = 3. The climb covers 3
    // units and the fall just 1, hence the longer climb.
    EXPECT_NEAR(p.top().y, 3, 1e-4f);
    EXPECT_GT(p.upTime(), p.downTime());
    EXPECT_EQ(p.GetPosition(p.totalTime()), Vec3(0, 2, 6));
    EXPECT_FLOAT_EQ(p.height(), 1);
    EXPECT_FLOAT_EQ(p.gravity(), -9.8f);
    EXPECT_EQ(p.start(), Vec3(0, 0, 0));
    EXPECT_EQ(p.end(), Vec3(0, 2, 6));
}

TEST(BattleParabola, ClampingPinsTheEnds) {
    struct Case {
        bool clamp;
        float time;
        Vec3 expected;
        float expectedTime;
    };
    // Unclamped: the parabola goes on past its ends.
    const Case cases[] = {
        {true, 5, {4, 0, 0}, 2},
        {true, -1, {0, 0, 0}, 0},
        {false, 3, {6, 9.8f * 3 - 4.9f * 9, 0}, 3},
        {false, -1, {-2, -9.8f - 4.9f, 0}, -1},
    };
    // At time 3 without clamping, x is 2 * 3 = 6 and y is 29.4 - 44.1 = -14.7, below the ground.
    // Clamped times give the end points exactly, so those are compared without a tolerance.
    for (const Case& c : cases) {
        ParabolaPath p({0, 0, 0}, {4, 0, 0}, 4.9f, -9.8f);
        p.isClampStartEnd = c.clamp;
        p.time(c.time);
        EXPECT_FLOAT_EQ(p.time(), c.expectedTime) << c.clamp << " " << c.time;
        if (c.clamp)
            EXPECT_EQ(p.position(), c.expected) << c.time;
        else
            expectNear(p.position(), c.expected, 1e-4f);
    }
}

TEST(BattleParabola, InitRewindsAndZeroArcStaysFinite) {
    ParabolaPath p({0, 0, 0}, {4, 0, 0}, 4.9f, -9.8f);
    p.time(1.5f);
    // Init reuses a path already at 1.5 seconds, so the time must go back to 0. With no distance
    // and no height the total time is 0, and dividing by it would give NaN.
    p.Init({1, 0, 1}, {1, 0, 1}, 0, -9.8f);
    EXPECT_EQ(p.time(), 0);
    EXPECT_EQ(p.position(), Vec3(1, 0, 1));
    EXPECT_EQ(p.totalTime(), 0);
    // Same point, no height: no NaN speed, and the whole arc is that one point.
    EXPECT_EQ(p.velocityStart(), Vec3(0, 0, 0));
    p.isClampStartEnd = true;
    p.time(0.1f);
    EXPECT_EQ(p.position(), Vec3(1, 0, 1));
}
