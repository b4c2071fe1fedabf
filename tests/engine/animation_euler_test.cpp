// Euler rotations as the animator turns every keyed angle into one each frame: the shortcuts taken
// must give the very floats of the plain product of three axis turns, or battles replay differently.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/math.h"

namespace {

using engine::Quat;
using engine::Vec3;

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(AnimationEuler, EulerIsTheProductOfItsThreeAxisTurnsBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec3 cases[] = {{0, 0, 0},      {-0.0f, 0, -0.0f}, {-32, 0, 0},          {0, 90, 0},
                          {6, -4, 0},     {0, 0, 180},       {360, -360, 0},       {1e-3f, -1e-30f, 0},
                          {-160, 45, 12}, {720.5f, 0, -90},  {-1e-45f, 1e-45f, 0}, {nan, 0, 0}};
    for (const Vec3& d : cases) {
        Quat plain = (Quat::angleAxis(d.y, {0, 1, 0}) * Quat::angleAxis(d.x, {1, 0, 0}) *
                      Quat::angleAxis(d.z, {0, 0, 1}))
                         .normalized();
        EXPECT_TRUE(sameBits(Quat::euler(d), plain)) << d.x << ", " << d.y << ", " << d.z;
    }
}

}  // namespace
