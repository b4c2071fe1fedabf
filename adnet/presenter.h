#pragma once
// The host's side of showing an advert: the SDK hands over what to play, the host draws it over
// everything, takes every touch and tells the SDK what the viewer did.

#include <memory>

#include "adnet/account.h"
#include "adnet/creative.h"

namespace adnet {

struct Presentation {
    VideoKind kind = VideoKind::Rewarded;
    Creative creative;
    double length = 15;    // seconds the advert plays
    double skipAt = 0;     // full-screen: when the skip button appears; rewarded: no skip
    bool portrait = true;  // orientation
};

// What the viewer did; any thread may call these, once each at most (closed ends the showing).
class PresentationEvents {
public:
    virtual ~PresentationEvents() = default;
    virtual void shown() = 0;
    virtual void clicked() = 0;
    // `watched`: the advert played to its end before it was closed (or skipped).
    virtual void closed(bool watched) = 0;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // On the host's UI thread. False when it cannot show now (another advert is up).
    virtual bool present(const Presentation& what, std::shared_ptr<PresentationEvents> events) = 0;
};

}  // namespace adnet
