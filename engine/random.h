#pragma once
// The game's one seeded generator. Our own mapping from bits to ranges, so a seed replays the same
// everywhere (the standard distributions differ between libraries).

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t next();
    // Uniform whole number from lo to hi, both included.
    int between(int lo, int hi);
    // Uniform float in [0, 1).
    float value();
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }

private:
    uint64_t s_[4]{};
};

}  // namespace engine
