#pragma once
// The SDK's reports. They come from the SDK's own thread: a handler must hand anything that touches
// the host's state to the host's thread.

#include <string>

namespace adnet {

class InitListener {
public:
    virtual ~InitListener() = default;
    virtual void onSuccess() = 0;
    virtual void onFailure(const std::string& message) = 0;
};

class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void onLoaded() {}
    virtual void onShown() {}
    virtual void onFailed(const std::string& /*message*/) {}
    virtual void onClicked() {}
    virtual void onClosed() {}
    virtual void onCompleted() {}
};

class FullScreenVideoListener {
public:
    virtual ~FullScreenVideoListener() = default;
    virtual void onLoaded() {}
    virtual void onShown() {}
    virtual void onFailed(const std::string& /*message*/) {}
    virtual void onBarClicked() {}
    virtual void onClosed() {}
    virtual void onCompleted(bool /*skipped*/) {}
};

}  // namespace adnet
