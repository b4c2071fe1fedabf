#pragma once
// The SDK's access to the host activity: how to run work on its UI thread and where adverts are
// shown. The host's bridge hands one out; the SDK keeps copies.

#include <functional>
#include <memory>

#include "adnet/presenter.h"

namespace adnet {

struct AdContext {
    std::function<void(std::function<void()>)> runOnUiThread;
    std::weak_ptr<Presenter> presenter;  // the host's; gone with it

    bool valid() const { return runOnUiThread && !presenter.expired(); }
};

}  // namespace adnet
