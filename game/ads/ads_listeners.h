#pragma once
// The advertising manager's report handlers. They run on the SDK's thread, so each one only writes
// its diagnostic and hands what reaches the game (loading the videos, the reward, the tallies) to
// the frame loop through the host activity.

#include <string>

#include "adnet/context.h"
#include "adnet/listeners.h"

namespace game {

class AdsInitListener : public adnet::InitListener {
public:
    explicit AdsInitListener(adnet::AdContext context) : context_(std::move(context)) {}
    // Both videos start loading at once.
    void onSuccess() override;
    void onFailure(const std::string& message) override;

private:
    adnet::AdContext context_;
};

class AdsRewardListener : public adnet::RewardedVideoListener {
public:
    explicit AdsRewardListener(adnet::AdContext context) : context_(std::move(context)) {}
    void onShown() override;
    void onFailed(const std::string& message) override;
    // The reward is granted on the close.
    void onClosed() override;
    void onCompleted() override;

private:
    adnet::AdContext context_;
};

class AdsFullScreenListener : public adnet::FullScreenVideoListener {
public:
    explicit AdsFullScreenListener(adnet::AdContext context) : context_(std::move(context)) {}
    void onShown() override;
    void onFailed(const std::string& message) override;
    void onClosed() override;
    void onCompleted(bool skipped) override;

private:
    adnet::AdContext context_;
};

}  // namespace game
