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
    // Set while another screen covers the game (a full-screen advert), as a phone pauses an app:
    // game time stands still and the music waits; real time goes on.
    bool paused = false;
    uint64_t frameCount = 0;

    void advance(float realSeconds) {
        unscaledDeltaTime = realSeconds;
        deltaTime = paused ? 0 : realSeconds * timeScale;
        time += deltaTime;
        unscaledTime += realSeconds;
        ++frameCount;
    }
};

}  // namespace engine
