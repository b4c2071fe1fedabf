#pragma once
// The host side of the advertising SDK for one world: it owns the SDK, gives it the host activity
// (the frame loop as the UI thread, the advert overlay) and feeds it the platform's clock. A world
// service: the game reaches the SDK only through it.

#include <memory>

#include "adnet/context.h"
#include "adnet/scheduler.h"
#include "adnet/sdk.h"
#include "adnet/settings.h"
#include "game/ads/advert_overlay.h"

namespace engine {
class World;
}

namespace game {

class AdBridge {
public:
    // The default network on a stepped clock: what tests and headless runs need.
    explicit AdBridge(engine::World& world);
    // The program's choice: network settings and where the SDK runs (its thread on a wall or stepped
    // clock, or the host's frames where there are no threads).
    AdBridge(engine::World& world, const adnet::NetworkSettings& settings,
             std::unique_ptr<adnet::Scheduler> scheduler);
    ~AdBridge();
    AdBridge(const AdBridge&) = delete;
    AdBridge& operator=(const AdBridge&) = delete;

    adnet::AdSdk& sdk() { return *sdk_; }
    // The SDK's access to the host activity.
    adnet::AdContext context() const;
    AdvertOverlay& overlay() { return *overlay_; }

private:
    engine::World& world_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<AdvertOverlay> overlay_;
    std::unique_ptr<adnet::AdSdk> sdk_;  // declared last: its thread stops before the rest goes
};

}  // namespace game
