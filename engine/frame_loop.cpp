#include "engine/frame_loop.h"

#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/platform/platform.h"
#include "engine/step_plan.h"
#include "engine/world.h"

namespace engine {

FrameLoop::FrameLoop(World& world, Platform* platform, Pace pace, float fixedStep)
    : world_(world),
      platform_(platform),
      pace_(pace),
      fixedStep_(fixedStep),
      paceStart_(std::chrono::steady_clock::now()) {}

bool FrameLoop::frame(const std::function<bool()>& beforeStep) {
    // The platform's events, the script and the picture work on this world too, not only its step.
    World::Scope scope(world_);
    if (platform_ && !platform_->pollEvents(world_.input(), world_.screen())) return false;
    // Hidden or unfocused, or covered by a full-screen advert: music and sounds pause with the game,
    // and come back with it.
    if (platform_)
        world_.service<audio::AudioSystem>().setSuspended(platform_->suspended() || world_.time().paused);
    if (beforeStep && !beforeStep()) return false;
    float dt = nextStep_ ? *nextStep_ : fixedStep_;
    nextStep_.reset();
    if (pace_ == Pace::RealTime) {
        dt = platform_ ? platform_->frameSeconds() : 0;
        // Sent to the background: the game's clock stands still, as phone games do.
        if (platform_ && platform_->suspended()) dt = 0;
    }
    if (StepPlan* plan = world_.findService<StepPlan>(); plan && plan->next) {
        for (int i = 0; i < StepPlan::kMostSteps; ++i) {
            std::optional<float> step = plan->next(dt, i);
            if (!step) break;
            world_.step(*step);
        }
    } else {
        world_.step(dt);
    }
    if (platform_) platform_->present(world_);
    ++frames_;
    paced_ += dt;
    if (pace_ == Pace::FixedInRealTime)
        std::this_thread::sleep_until(paceStart_ + std::chrono::microseconds(int64_t(paced_ * 1e6)));
    return true;
}

}  // namespace engine
