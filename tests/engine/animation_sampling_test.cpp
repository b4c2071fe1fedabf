// Keyframe sampling and Euler rotations as the animator computes them each frame: the shortcuts it
// takes must give the very floats of the plain computation, or battles replay differently.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/math.h"

namespace {

using engine::AnimationTrack;
using engine::Quat;
using engine::Vec3;

// Compares raw bytes, not values: 0.0f and -0.0f differ here though == calls them equal, and a NaN
// matches a NaN of the same bits though == never does. T must have no padding, since padding bytes
// would be compared too.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(AnimationSampling, AKeptCursorGivesThePlainSampleBitForBit) {
    AnimationTrack walk;
    walk.keys = {{0, {0, 0.62f, 0}},
                 {0.15f, {0, 0.67f, 0}},
                 {0.3f, {1, 0.62f, -3}},
                 {0.45f, {0, 0.67f, 0}},
                 {0.6f, {0, 0.62f, 0}}};
    AnimationTrack still;
    // A single key leaves no second one to interpolate towards, so the cursor search has no
    // segment to settle on.
    still.keys = {{0.2f, {6, -4, 0}}};
    struct Case {
        const char* what;
        std::vector<float> times;
    };
    const Case cases[] = {
        {"forward in frame steps", {0.0f, 0.016f, 0.032f, 0.149f, 0.151f, 0.29f, 0.31f, 0.44f, 0.59f}},
        {"exactly on keys", {0.15f, 0.3f, 0.45f, 0.6f, 0.0f, 0.3f}},
        {"a loop wraps back to the start", {0.55f, 0.58f, 0.01f, 0.02f, 0.2f}},
        {"backward jumps and repeats", {0.5f, 0.1f, 0.1f, 0.46f, 0.16f, 0.449f}},
        {"outside the keys", {-1.0f, 0.3f, 2.0f, 0.3f, 0.0f, 0.6f}},
    };
    for (const auto& c : cases) {
        for (const AnimationTrack* track : {&walk, &still}) {
            // One cursor lives through all the times of a case, so each sample starts from
            // wherever the one before left it; a new track starts again at 0.
            uint32_t cursor = 0;
            for (float t : c.times) {
                Vec3 kept = track->sample(t, cursor);
                EXPECT_TRUE(sameBits(kept, track->sample(t)))
                    << c.what << ": at " << t << " (" << track->keys.size() << " keys)";
            }
        }
    }
    // Whatever a caller left in the cursor, the search still lands on the right keys.
    for (uint32_t stale : {0u, 3u, 4u, 99u}) {
        // The time 0.2 lies between key 1 (0.15) and key 2 (0.3), so 0 starts too early, 3 and 4
        // too late, and 99 beyond the five keys.
        uint32_t cursor = stale;
        EXPECT_TRUE(sameBits(walk.sample(0.2f, cursor), walk.sample(0.2f))) << "cursor " << stale;
    }
}

TEST(AnimationSampling, EulerIsTheProductOfItsThreeAxisTurnsBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Signed zeros, subnormals, angles past a full turn and a NaN are where a shortcut for zero
    // angles would most easily change a bit.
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
