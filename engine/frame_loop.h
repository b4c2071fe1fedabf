#pragma once
// The one frame loop of every way the game runs (the program, the battle command, a browser's
// animation frame): each call of frame() steps exactly one frame.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

class Platform;
class World;

class FrameLoop {
public:
    enum class Pace {
        Fixed,            // every frame is the fixed step, as fast as the machine runs
        RealTime,         // every frame is the real time since the last one (a window)
        FixedInRealTime,  // fixed steps, each waiting for its moment of real time (a watched replay)
    };

    // `platform` may be null: no events, nothing drawn.
    FrameLoop(World& world, Platform* platform, Pace pace, float fixedStep = 1.0f / 60.0f);

    // One frame: the platform's events, then `beforeStep` (an automation script feeding input; false
    // ends the loop), the world's step, the picture. False once the window was closed or
    // `beforeStep` said stop; the frame is then not stepped.
    bool frame(const std::function<bool()>& beforeStep = {});
    // The next frame is this long instead of the fixed step (a replay's recorded steps).
    void setNextStep(float seconds) { nextStep_ = seconds; }

    int64_t frames() const { return frames_; }

private:
    World& world_;
    Platform* platform_;
    Pace pace_;
    float fixedStep_;
    int64_t frames_ = 0;
    std::optional<float> nextStep_;
    double paced_ = 0;  // seconds of the steps so far, for FixedInRealTime
    std::chrono::steady_clock::time_point paceStart_;
};

}  // namespace engine
