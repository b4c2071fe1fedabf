/*
 * Simulates an ad network: initialisation, timed loads with a chance of no advert, retries,
 * showings and the reports about them. Loading and reporting run as scheduler tasks, so the fields
 * marked for the SDK thread need no lock. A video turns Loaded there, turns Showing on the host's
 * UI thread, and goes back to loading once the presenter reports it closed. Loads asked for before
 * the SDK is ready are parked until an initialisation succeeds. Tasks hold the network by raw
 * pointer, so the scheduler must stop before the network is destroyed.
 */
#include "adnet/sdk.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "adnet/account.h"
#include "adnet/creative.h"

namespace adnet {

const char* toString(SdkState state) {
    switch (state) {
        case SdkState::NotInitialised:
            return "not initialised";
        case SdkState::Initialising:
            return "initialising";
        case SdkState::Ready:
            return "ready";
        case SdkState::Failed:
            return "failed";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

namespace detail {

// Loading also covers the wait before a retry, so it can last through many failed tries. Failed
// means no retry is scheduled: a parked video leaves it when an initialisation succeeds, one with
// a wrong unit id stays there.
enum class Status { WaitingForInit, Loading, Loaded, Showing, Failed };

// A load that found no advert, or no network, is tried again after this, doubling up to a minute.
constexpr double kFirstRetrySeconds = 5;
constexpr double kLongestRetrySeconds = 60;

// Everything below the public objects. Fields marked "SDK thread" are touched only by tasks of the
// scheduler; the rest are constant after construction or atomic.
struct Network {
    std::unique_ptr<Scheduler> scheduler;
    const NetworkSettings settings;
    std::atomic<SdkState> state{SdkState::NotInitialised};
    std::mt19937_64 random;                                  // SDK thread
    std::string appId;                                       // SDK thread
    std::vector<std::shared_ptr<InitListener>> initWaiters;  // SDK thread
    std::vector<std::weak_ptr<VideoCore>> parked;            // SDK thread: loads waiting for a ready SDK
    // The host's clock as last read, and when the last advert was closed (the frequency cap's mark).
    std::atomic<double> clock{0};
    // So far in the past that the cap cannot decline the first show: at clock 0 the gap is 1e300
    // seconds, far above 60.
    std::atomic<double> lastClose{-1e300};
    std::atomic<int> capped{0};  // full-screen shows the cap declined

    Network(std::unique_ptr<Scheduler> s, NetworkSettings n)
        : scheduler(std::move(s)), settings(n), random(n.seed) {}

    void post(double delay, std::function<void()> task) { scheduler->post(delay, std::move(task)); }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }

    void initialise(std::string id, std::shared_ptr<InitListener> listener);
    void finishInitialising();
    void startLoad(const std::shared_ptr<VideoCore>& video);
    void finishLoad(const std::shared_ptr<VideoCore>& video);
    void retry(const std::shared_ptr<VideoCore>& video);
};

struct VideoCore : std::enable_shared_from_this<VideoCore> {
    std::weak_ptr<Network> network;
    Network* net = nullptr;  // for tasks, which never outlive the network
    VideoKind kind = VideoKind::Rewarded;
    std::string unitId;
    AdContext context;
    bool portrait = true;
    std::shared_ptr<RewardedVideoListener> rewarded;
    std::shared_ptr<FullScreenVideoListener> fullScreen;
    std::atomic<Status> status{Status::Loading};
    std::atomic<bool> everLoaded{false};
    // Written on the SDK thread before the status turns Loaded, read on the UI thread after it did.
    Creative creative;
    int failures = 0;  // SDK thread

    void failed(const std::string& message) {
        if (rewarded) rewarded->onFailed(message);
        if (fullScreen) fullScreen->onFailed(message);
    }
    // Runs `task` on the SDK's thread unless the SDK is gone.
    void toSdk(std::function<void()> task) {
        if (auto n = network.lock()) n->post(0, std::move(task));
    }
    void present();
};

// The presenter's reports about one showing, handed to the SDK's thread.
class Showing : public PresentationEvents {
public:
    explicit Showing(std::shared_ptr<VideoCore> video) : video_(std::move(video)) {}

    void shown() override {
        // The exchange returns the old value, so a repeated report is dropped even when two
        // threads make it at once.
        if (shown_.exchange(true)) return;
        // The task copies the shared pointer instead of capturing this, because the presenter may
        // let the Showing go before the task runs.
        video_->toSdk([v = video_] {
            if (v->rewarded) v->rewarded->onShown();
            if (v->fullScreen) v->fullScreen->onShown();
        });
    }
    void clicked() override {
        if (clicked_.exchange(true)) return;
        video_->toSdk([v = video_] {
            if (v->rewarded) v->rewarded->onClicked();
            if (v->fullScreen) v->fullScreen->onBarClicked();
        });
    }
    void closed(bool watched) override {
        if (closed_.exchange(true)) return;
        // Noted here and not in the task, so that a show arriving before the task runs already
        // meets the cap. Closing a rewarded advert counts too.
        video_->net->lastClose = video_->net->clock.load();
        video_->toSdk([v = video_, watched] {
            // A rewarded video reports completion only when it was watched to the end. A
            // full-screen one reports it either way, with the skipped flag as the opposite of
            // watched. Completion comes before closing in both.
            if (v->rewarded) {
                if (watched) v->rewarded->onCompleted();
                v->rewarded->onClosed();
            }
            if (v->fullScreen) {
                v->fullScreen->onCompleted(!watched);
                v->fullScreen->onClosed();
            }
            // The object is shown again and again: the next advert loads now.
            v->failures = 0;
            // The status stays Showing until the reports above have run, so a handler that asks
            // isReady() gets false.
            v->status = Status::Loading;
            v->net->startLoad(v);
        });
    }

private:
    std::shared_ptr<VideoCore> video_;  // alive while it shows, even if its owner let go
    std::atomic<bool> shown_{false}, clicked_{false}, closed_{false};
};

// Runs on the UI thread after show() queued it, so the presenter, the cap and the status are
// judged at this moment, not at the time of the call.
void VideoCore::present() {
    auto presenter = context.presenter.lock();
    if (!presenter || network.expired()) return;
    // Only a loaded advert counts as declined. With a cap of 60 and the last close at 70, a show
    // at 100 is declined (30 < 60), while one at 130 goes on, as 60 is not below 60.
    if (kind == VideoKind::FullScreen && status == Status::Loaded &&
        net->clock - net->lastClose < net->settings.fullScreenCap) {
        ++net->capped;  // declined as a network's frequency cap does: the advert stays for later
        return;
    }
    // The swap lets one of several shows through; the others find Showing and leave. Finding
    // Loaded also guarantees that the creative written before it can be read here.
    Status expected = Status::Loaded;
    if (!status.compare_exchange_strong(expected, Status::Showing)) return;
    Presentation what;
    what.kind = kind;
    what.creative = creative;
    what.length = net->settings.length;
    // With the default skipAfter of 5 and a length of 3, skipAt() gives 3, so the button never
    // comes later than the end.
    what.skipAt = kind == VideoKind::FullScreen ? net->settings.skipAt() : 0;
    what.portrait = portrait;
    // When the presenter declines, the advert is not spent: the same creative stays ready for a
    // later show.
    if (!presenter->present(what, std::make_shared<Showing>(shared_from_this()))) status = Status::Loaded;
}

// The listener is queued before the state is looked at, so a call made during a running attempt is
// answered by finishInitialising() with the others. An id passed while initialising or ready is
// not used; after a failure the new id replaces the old one.
void Network::initialise(std::string id, std::shared_ptr<InitListener> listener) {
    if (listener) initWaiters.push_back(std::move(listener));
    SdkState now = state;
    if (now == SdkState::Initialising) return;
    if (now == SdkState::Ready) {
        for (auto& l : std::exchange(initWaiters, {})) l->onSuccess();
        return;
    }
    appId = std::move(id);
    state = SdkState::Initialising;
    post(settings.initSeconds, [this] { finishInitialising(); });
}

// Checks the id before the simulated network failure, so a wrong id is the error reported when
// both apply. The state is set before the listeners run, and they hear the result before parked
// loads start.
void Network::finishInitialising() {
    std::string error;
    if (appId.empty())
        error = "the application id is empty";
    else if (!knownApp(appId))
        error = "unknown application id '" + appId + "'";
    else if (settings.initFails)
        error = "cannot reach the ad network";
    state = error.empty() ? SdkState::Ready : SdkState::Failed;
    for (auto& l : std::exchange(initWaiters, {})) {
        if (error.empty())
            l->onSuccess();
        else
            l->onFailure(error);
    }
    // Emptied first because the failure branch appends to parked, and growing a vector while
    // looping over it would invalidate the loop.
    std::vector<std::weak_ptr<VideoCore>> waiting = std::exchange(parked, {});
    for (auto& w : waiting) {
        auto v = w.lock();
        // A video whose owner let go drops out of the list here.
        if (!v) continue;
        if (error.empty()) {
            startLoad(v);
        } else {
            // Those that waited for this attempt hear why; all wait for the next one.
            if (v->status == Status::WaitingForInit) {
                v->status = Status::Failed;
                v->failed("the SDK could not initialise: " + error);
            }
            parked.push_back(v);
        }
    }
}

// Begins one attempt, whether for a new video, a parked one, a retry or the advert after a
// closing. Only a ready SDK gets past the switch; otherwise the video is parked for
// finishInitialising() to pick up.
void Network::startLoad(const std::shared_ptr<VideoCore>& v) {
    switch (state.load()) {
        case SdkState::Initialising:
            v->status = Status::WaitingForInit;
            parked.push_back(v);
            return;
        case SdkState::NotInitialised:
        case SdkState::Failed:
            v->status = Status::Failed;
            parked.push_back(v);
            v->failed("the SDK is not initialised");
            return;
        case SdkState::Ready:
            break;
    }
    std::optional<VideoKind> kind = unitKind(appId, v->unitId);
    std::string error;
    // The order matters: the kinds are compared only once the unit is known to exist, so an empty
    // optional is never read.
    if (v->unitId.empty())
        error = "the unit id is empty";
    else if (!kind)
        error = "unknown unit id '" + v->unitId + "' for application '" + appId + "'";
    else if (*kind != v->kind)
        error = "unit '" + v->unitId + "' is a " + toString(*kind) + " unit, not " + toString(v->kind);
    if (!error.empty()) {
        // A wrong id stays wrong: no retry.
        v->status = Status::Failed;
        v->failed(error);
        return;
    }
    v->status = Status::Loading;
    // The max keeps the range in order, as uniform_real_distribution requires: a loadMin of 3 with
    // a loadMax of 1 draws from 3 to 3. The weak pointer means a pending load does not keep an
    // abandoned video alive.
    post(uniform(settings.loadMin, std::max(settings.loadMin, settings.loadMax)),
         [this, w = std::weak_ptr<VideoCore>(v)] {
             if (auto v = w.lock()) finishLoad(v);
         });
}

void Network::finishLoad(const std::shared_ptr<VideoCore>& v) {
    if (settings.loadFails) {
        v->failed("network error: the advert did not download");
        retry(v);
        return;
    }
    // The draw runs from 0 up to, but not including, 1. With a fill of 0.25 a draw of 0.3 finds no
    // advert, and a fill of 0 never finds one.
    if (uniform(0, 1) >= settings.fill) {
        v->failed("no fill: the network has no advert for this unit now");
        retry(v);
        return;
    }
    std::span<const Creative> all = creatives();
    // Both ends of the integer range are included, hence the size less one: four creatives give
    // indexes 0 to 3.
    v->creative = all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(random)];
    v->failures = 0;
    v->everLoaded = true;
    // Set before the listeners run, so a handler that calls show() finds the advert ready.
    v->status = Status::Loaded;
    if (v->rewarded) v->rewarded->onLoaded();
    if (v->fullScreen) v->fullScreen->onLoaded();
}

void Network::retry(const std::shared_ptr<VideoCore>& v) {
    v->status = Status::Loading;
    // The delay uses the failures before this one: 5, 10, 20 and 40 seconds, then 80 cut to 60. A
    // successful load sets the count back to 0.
    double delay = std::min(kLongestRetrySeconds, kFirstRetrySeconds * std::pow(2.0, v->failures));
    ++v->failures;
    post(delay, [this, w = std::weak_ptr<VideoCore>(v)] {
        if (auto v = w.lock()) startLoad(v);
    });
}

}  // namespace detail

using detail::Status;

bool Video::isReady() const {
    return core_->status == Status::Loaded;
}

bool Video::loaded() const {
    return core_->everLoaded;
}

bool Video::showing() const {
    return core_->status == Status::Showing;
}

const std::string& Video::unitId() const {
    return core_->unitId;
}

void Video::show() {
    if (!core_->context.runOnUiThread) return;
    // The captured core keeps the video alive until the UI thread gets to it, even if the Video
    // object is gone by then.
    core_->context.runOnUiThread([core = core_] { core->present(); });
}

AdSdk::AdSdk(std::unique_ptr<Scheduler> scheduler, NetworkSettings settings)
    : network_(std::make_shared<detail::Network>(std::move(scheduler), settings)) {}

AdSdk::~AdSdk() {
    // Must come before network_ is released, since queued tasks point at the network without
    // owning it.
    network_->scheduler->stop();
}

void AdSdk::initialise(const AdContext& /*context*/, std::string appId,
                       std::shared_ptr<InitListener> listener) {
    detail::Network* net = network_.get();
    // The lambda is mutable so that it can move its captures on; the task runs once.
    net->post(0, [net, id = std::move(appId), l = std::move(listener)]() mutable {
        net->initialise(std::move(id), std::move(l));
    });
}

SdkState AdSdk::state() const {
    return network_->state;
}

namespace {
std::shared_ptr<detail::VideoCore> makeCore(const std::shared_ptr<detail::Network>& network, VideoKind kind,
                                            const AdContext& context, std::string unitId) {
    auto core = std::make_shared<detail::VideoCore>();
    core->network = network;
    core->net = network.get();
    core->kind = kind;
    core->context = context;
    core->unitId = std::move(unitId);
    return core;
}

void startLoading(detail::Network* net, const std::shared_ptr<detail::VideoCore>& core) {
    // Held weakly, so a video dropped before this task runs never starts loading.
    net->post(0, [net, w = std::weak_ptr<detail::VideoCore>(core)] {
        if (auto v = w.lock()) net->startLoad(v);
    });
}
}  // namespace

std::shared_ptr<RewardedVideo> AdSdk::createRewardedVideo(const AdContext& context, std::string unitId,
                                                          std::shared_ptr<RewardedVideoListener> listener) {
    auto core = makeCore(network_, VideoKind::Rewarded, context, std::move(unitId));
    // The listener must be in place before startLoading() posts, because the SDK's thread may use
    // it from then on.
    core->rewarded = std::move(listener);
    startLoading(network_.get(), core);
    return std::make_shared<RewardedVideo>(core);
}

std::shared_ptr<FullScreenVideo> AdSdk::createFullScreenVideo(
    const AdContext& context, std::string unitId, Orientation orientation,
    std::shared_ptr<FullScreenVideoListener> listener) {
    auto core = makeCore(network_, VideoKind::FullScreen, context, std::move(unitId));
    core->portrait = orientation == Orientation::Portrait;
    core->fullScreen = std::move(listener);
    startLoading(network_.get(), core);
    return std::make_shared<FullScreenVideo>(core);
}

void AdSdk::advanceClock(double seconds) {
    // Stored even when a wall-clock scheduler ignores the reading, because the frequency cap
    // measures time by it. It is set before the due tasks run, so a show they cause sees the new
    // time.
    network_->clock = seconds;
    network_->scheduler->advanceTo(seconds);
}

int AdSdk::cappedShows() const {
    return network_->capped;
}

const NetworkSettings& AdSdk::settings() const {
    return network_->settings;
}

}  // namespace adnet
