#pragma once
// The advertising manager: panels ask it for a rewarded video with the name of their reward event;
// when the SDK reports the video closed, it broadcasts that name on the message bus 0.2 seconds of
// real time later. It also shows the full-screen video the result panel asks for.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "adnet/context.h"
#include "adnet/sdk.h"
#include "engine/component.h"
#include "engine/shared_instance.h"

namespace game {

class AdsManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "AdsManager";
    // From a close report to the broadcast of the reward, in real seconds.
    static constexpr float kRewardDelay = 0.2f;

    // The manager registered in the current world, or null.
    static AdsManager* Instance();
    // The pending reward event: the name of the last request, kept after its broadcast.
    static std::string& event_reward();

    // Account settings: the constructor fills the network's test ids, a scene may set its own.
    std::string appid;
    std::string fullVideoId;
    std::string rewardVideoId;
    // Made once the SDK has initialised (or by a request before that); none before.
    std::shared_ptr<adnet::RewardedVideo> rewardVideo;
    std::shared_ptr<adnet::FullScreenVideo> fullScreenVideo;
    adnet::AdContext adContext;

    AdsManager();
    void load(const nlohmann::json& properties) override;
    void awake() override;
    void start() override;

    void GameShowReward(std::string event_str);
    void ShowFullscreenVideo();
    void InitSDK();
    void LoadRewardVideo();
    void LoadFullScreenVideo();
    // The reward has been granted: the broadcast follows after kRewardDelay.
    static void OnRewardedVideoComplete();
    // Pays a rewarded video whose panel no longer listens for it (the player left it in the 0.2 s).
    static void PayEarnedReward(engine::World& world, const std::string& event);

    // The "ads" section of the state dump.
    static nlohmann::json dump();

private:
    void ShowRewardedVideo();

    static inline engine::SharedInstance<AdsManager> _instance;
};

}  // namespace game
