#pragma once
// The advertising SDK: initialisation with an application id, rewarded and full-screen video
// objects that load adverts by themselves and show them through the host's presenter. Every report
// comes from the SDK's own context (its thread), never from the caller's.

#include <atomic>
#include <memory>
#include <string>

#include "adnet/context.h"
#include "adnet/listeners.h"
#include "adnet/scheduler.h"
#include "adnet/settings.h"

namespace adnet {

enum class SdkState { NotInitialised, Initialising, Ready, Failed };
const char* toString(SdkState state);

namespace detail {
struct Network;
struct VideoCore;
}  // namespace detail

enum class Orientation { Portrait = 1, Landscape = 2 };

// What a video object can tell its owner at any moment, from any thread.
class Video {
public:
    // An advert is loaded and not showing: show() will put it up.
    bool isReady() const;
    // The object has loaded an advert at least once.
    bool loaded() const;
    bool showing() const;
    const std::string& unitId() const;
    // Puts the loaded advert up on the host's UI thread; does nothing when none is ready then.
    // A new advert loads by itself once this one is closed.
    void show();

    // Made by the SDK only (its core is the SDK's own).
    explicit Video(std::shared_ptr<detail::VideoCore> core) : core_(std::move(core)) {}

private:
    std::shared_ptr<detail::VideoCore> core_;
};

class RewardedVideo : public Video {
public:
    using Video::Video;
};

class FullScreenVideo : public Video {
public:
    using Video::Video;
};

class AdSdk {
public:
    AdSdk(std::unique_ptr<Scheduler> scheduler, NetworkSettings settings);
    // Stops the SDK's work first: no report runs once this returns.
    ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // Reports success, or failure with a message (unknown or empty id, network down). Asking again
    // while it runs joins the same attempt; after a failure it tries again.
    void initialise(const AdContext& context, std::string appId, std::shared_ptr<InitListener> listener);
    SdkState state() const;

    // The new object starts loading at once (after the initialisation, when that still runs).
    std::shared_ptr<RewardedVideo> createRewardedVideo(const AdContext& context, std::string unitId,
                                                       std::shared_ptr<RewardedVideoListener> listener);
    std::shared_ptr<FullScreenVideo> createFullScreenVideo(const AdContext& context, std::string unitId,
                                                           Orientation orientation,
                                                           std::shared_ptr<FullScreenVideoListener> listener);

    // The host's clock, once a frame (see Scheduler::advanceTo).
    void advanceClock(double seconds);
    const NetworkSettings& settings() const;
    // Full-screen shows declined by the frequency cap so far.
    int cappedShows() const;

private:
    std::shared_ptr<detail::Network> network_;
};

}  // namespace adnet
