#pragma once
// The one clock. A window feeds real frame times; headless runs feed a fixed step, so every run
// replays exactly.

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0;          // game seconds of this frame (scaled)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // game seconds since start
    double unscaledTime = 0;      // real seconds since start (the engine time of the game's logic)
    float timeScale = 1;
    uint64_t frameCount = 0;

    void advance(float realSeconds) {
        unscaledDeltaTime = realSeconds;
        deltaTime = realSeconds * timeScale;
        time += deltaTime;
        unscaledTime += realSeconds;
        ++frameCount;
    }
};

}  // namespace engine
