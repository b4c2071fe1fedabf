#include "game/ads/ads_manager.h"

#include "adnet/account.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/world.h"
#include "game/ads/ad_bridge.h"
#include "game/ads/ads_events.h"
#include "game/ads/ads_listeners.h"
#include "game/rules/game_model.h"

namespace game {

namespace {

// What the game keeps of its adverts in one world: the pending event and the tallies.
struct AdsBook {
    std::string event_reward;
    struct Tally {
        int shows = 0, closes = 0, completions = 0;
    };
    Tally rewarded, fullScreen;
    int broadcasts = 0;
};

AdsBook& book() {
    return engine::World::current()->service<AdsBook>();
}

// Runs `work` on the frame loop, from a report on the SDK's thread.
void toGame(const adnet::AdContext& context, std::function<void()> work) {
    if (context.runOnUiThread) context.runOnUiThread(std::move(work));
}

nlohmann::json videoJson(const adnet::Video* video, const AdsBook::Tally& tally) {
    nlohmann::json out = {{"exists", video != nullptr},
                          {"loaded", video && video->loaded()},
                          {"ready", video && video->isReady()},
                          {"shows", tally.shows},
                          {"closes", tally.closes},
                          {"completions", tally.completions}};
    if (video) out["unit"] = video->unitId();
    return out;
}

}  // namespace

// Every report handler runs on the SDK's thread: it writes diagnostics (the log is shared) and hands
// the rest to the frame loop.

void AdsInitListener::onSuccess() {
    toGame(context_, [] {
        if (AdsManager* m = AdsManager::Instance()) {
            m->LoadRewardVideo();
            m->LoadFullScreenVideo();
        }
    });
}

void AdsInitListener::onFailure(const std::string& message) {
    engine::log::warn("advertising SDK: initialisation failed: " + message);
}

void AdsRewardListener::onShown() {
    toGame(context_, [] { ++book().rewarded.shows; });
}

void AdsRewardListener::onFailed(const std::string& message) {
    engine::log::warn("rewarded video: " + message);
}

void AdsRewardListener::onClosed() {
    engine::log::info("获取奖励");
    toGame(context_, [] {
        ++book().rewarded.closes;
        AdsManager::OnRewardedVideoComplete();
    });
}

void AdsRewardListener::onCompleted() {
    // The reward waits for the close: a completion alone pays nothing.
    engine::log::info("onVideoAdComplete");
    toGame(context_, [] { ++book().rewarded.completions; });
}

void AdsFullScreenListener::onShown() {
    toGame(context_, [] { ++book().fullScreen.shows; });
}

void AdsFullScreenListener::onFailed(const std::string& message) {
    engine::log::warn("full-screen video: " + message);
}

void AdsFullScreenListener::onClosed() {
    toGame(context_, [] { ++book().fullScreen.closes; });
}

void AdsFullScreenListener::onCompleted(bool /*skipped*/) {
    toGame(context_, [] { ++book().fullScreen.completions; });
}

AdsManager::AdsManager()
    : appid(adnet::kTestAppId),
      fullVideoId(adnet::kTestFullScreenUnit),
      rewardVideoId(adnet::kTestRewardedUnit) {}

AdsManager* AdsManager::Instance() {
    return _instance.get();
}

std::string& AdsManager::event_reward() {
    return book().event_reward;
}

void AdsManager::load(const nlohmann::json& p) {
    using engine::json_util::get;
    appid = get(p, "appid", appid);
    fullVideoId = get(p, "fullVideoId", fullVideoId);
    rewardVideoId = get(p, "rewardVideoId", rewardVideoId);
}

void AdsManager::awake() {
    if (AdsManager* other = _instance.get(); other && other != this) {
        // One manager for the whole run: a scene that brings a second one loses it.
        engine::log::warn("AdsManager: one exists already; the one on \"" + object().name() +
                          "\" is removed");
        world().destroy(this);
        return;
    }
    _instance = this;
}

void AdsManager::start() {
    InitSDK();
    object().setPersistent(true);
}

void AdsManager::InitSDK() {
    AdBridge& bridge = world().service<AdBridge>();
    adContext = bridge.context();
    bridge.sdk().initialise(adContext, appid, std::make_shared<AdsInitListener>(adContext));
}

void AdsManager::LoadRewardVideo() {
    AdBridge& bridge = world().service<AdBridge>();
    if (!adContext.valid()) adContext = bridge.context();
    rewardVideo = bridge.sdk().createRewardedVideo(adContext, rewardVideoId,
                                                   std::make_shared<AdsRewardListener>(adContext));
}

void AdsManager::LoadFullScreenVideo() {
    AdBridge& bridge = world().service<AdBridge>();
    if (!adContext.valid()) adContext = bridge.context();
    fullScreenVideo = bridge.sdk().createFullScreenVideo(adContext, fullVideoId, adnet::Orientation::Portrait,
                                                         std::make_shared<AdsFullScreenListener>(adContext));
}

void AdsManager::GameShowReward(std::string event_str) {
    event_reward() = std::move(event_str);
    ShowRewardedVideo();
}

void AdsManager::ShowRewardedVideo() {
    if (rewardVideo) {
        // Shown on the UI thread, and only if a video is ready then; otherwise nothing follows.
        rewardVideo->show();
        return;
    }
    // Not initialised yet: try again and make the missing object; this tap shows nothing.
    InitSDK();
    LoadRewardVideo();
}

void AdsManager::ShowFullscreenVideo() {
    // The request is the game's whether or not the network's frequency cap lets a video through.
    engine::log::info("full-screen video requested");
    if (fullScreenVideo) {
        fullScreenVideo->show();
        return;
    }
    InitSDK();
    LoadFullScreenVideo();
}

void AdsManager::PayEarnedReward(engine::World& world, const std::string& event) {
    rules::GameModel& model = rules::GameModel::Of(world);
    if (event == AdsEvents::ShuXing_Up_ads)
        model.takeVideoUpgrade();
    else if (event == AdsEvents::Add_Power_ads)
        model.grantPower();
    else if (event == AdsEvents::Add_Gold_ads)
        model.payGoldBonus();
    else if (event == AdsEvents::GameOver_get_Gold_ads)
        model.payResult(2);
    else
        return;
    engine::log::info("reward '" + event + "' paid by the game model: its panel had closed");
}

void AdsManager::OnRewardedVideoComplete() {
    engine::log::info("OnRewardedVideoComplete----------------------");
    engine::World* w = engine::World::current();
    if (!w) return;
    w->delayedCall(
        kRewardDelay,
        [w] {
            AdsBook& b = w->service<AdsBook>();
            engine::log::info("OnRewardedVideoComplete----------------------" + b.event_reward);
            bool heard = w->bus().hasEvent(b.event_reward);
            ++b.broadcasts;
            w->bus().broadcast(b.event_reward);
            // The player left the panel that asked in the 0.2 s before the pay-out: the reward is
            // earned all the same, and the model pays it (once: a result already taken pays nothing).
            if (!heard) {
                std::string event = b.event_reward;
                w->runGuarded("reward " + event, [w, &event] { PayEarnedReward(*w, event); });
            }
        },
        engine::Clock::Real);
}

nlohmann::json AdsManager::dump() {
    engine::World* w = engine::World::current();
    if (!w) return nullptr;
    AdBridge* bridge = w->findService<AdBridge>();
    AdsBook* b = w->findService<AdsBook>();
    AdsManager* m = Instance();
    nlohmann::json out = nlohmann::json::object();
    out["sdk"] = bridge ? adnet::toString(bridge->sdk().state()) : "not initialised";
    out["manager"] = m != nullptr;
    AdsBook::Tally none;
    out["rewardVideo"] = videoJson(m ? m->rewardVideo.get() : nullptr, b ? b->rewarded : none);
    out["fullScreenVideo"] = videoJson(m ? m->fullScreenVideo.get() : nullptr, b ? b->fullScreen : none);
    out["showing"] = bridge ? bridge->overlay().dump() : nlohmann::json(nullptr);
    out["paused"] = w->time().paused;
    out["event_reward"] = b ? b->event_reward : "";
    out["broadcasts"] = b ? b->broadcasts : 0;
    out["capped"] = bridge ? bridge->sdk().cappedShows() : 0;
    return out;
}

}  // namespace game
