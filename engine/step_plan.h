#pragma once
// Someone else's clock for a world's frames (a replay watched at half speed to four times, or
// paused): while `next` is set, the frame loop asks it for each step's length, given the frame's
// real seconds and the number of steps taken so far this frame, until it answers none. No step
// at all leaves the world as it is for that frame (it is still drawn).

#include <functional>
#include <optional>

namespace engine {

struct StepPlan {
    std::function<std::optional<float>(float frameSeconds, int index)> next;
    // More steps than this in one frame wait for the next one.
    static constexpr int kMostSteps = 4000;
};

}  // namespace engine
