#include "game/ads/ad_bridge.h"

#include "adnet/thread_scheduler.h"
#include "engine/world.h"

namespace game {

AdBridge::AdBridge(engine::World& world)
    : AdBridge(world, adnet::NetworkSettings{},
               std::make_unique<adnet::ThreadScheduler>(adnet::ClockMode::Stepped)) {}

AdBridge::AdBridge(engine::World& world, const adnet::NetworkSettings& settings,
                   std::unique_ptr<adnet::Scheduler> scheduler)
    : world_(world),
      overlay_(std::make_shared<AdvertOverlay>(world)),
      sdk_(std::make_unique<adnet::AdSdk>(std::move(scheduler), settings)) {
    sdk_->advanceClock(world.time().unscaledTime);
    // At the end of each frame: what the network has done by now is in the main queue before the
    // next frame drains it, so a stepped run sees every report on the same frame every time.
    world.addSystem(engine::Phase::LateUpdate, [this, alive = std::weak_ptr<bool>(alive_)](engine::World& w) {
        if (alive.lock()) sdk_->advanceClock(w.time().unscaledTime);
    });
}

AdBridge::~AdBridge() {
    sdk_.reset();
}

adnet::AdContext AdBridge::context() const {
    adnet::AdContext c;
    engine::MainThreadQueue* queue = &world_.mainQueue();
    c.runOnUiThread = [queue](std::function<void()> work) { queue->post(std::move(work)); };
    c.presenter = overlay_;
    return c;
}

}  // namespace game
