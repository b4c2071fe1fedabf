/*
 * Runs an ad SDK against a fake host and a stepped clock, and compares the lines its listeners
 * write to a shared journal with the exact text expected at exact times. The Sdk fixture's at()
 * drives time: it advances the clock, runs the work queued for the UI thread and takes the lines
 * gathered since the last call, so a line is seen by one at() only. The times are absolute seconds
 * from the start, not steps, and must not go down within a test.
 */
#include "adnet/sdk.h"

#include <gtest/gtest.h>

#include "adnet/account.h"
#include "adnet/thread_scheduler.h"
#include "fake_host.h"

using namespace adnet_test;
using Lines = std::vector<std::string>;

namespace {

struct Sdk {
    explicit Sdk(adnet::NetworkSettings s = fixedLoads())
        : sdk(std::make_unique<adnet::ThreadScheduler>(adnet::ClockMode::Stepped), s) {}

    // Loads take exactly 2 s and initialisation 0.5 s, so times below are exact.
    static adnet::NetworkSettings fixedLoads() {
        adnet::NetworkSettings s;
        // Equal bounds leave no spread: a load that starts when initialisation ends, at 0.5 s, is
        // done at 0.5 + 2 = 2.5 s, the time many tests below wait for.
        s.loadMin = s.loadMax = 2;
        return s;
    }
    void initialise(std::string appId = adnet::kTestAppId) {
        sdk.initialise(host.context(), std::move(appId), std::make_shared<InitJournal>(journal));
    }
    std::shared_ptr<adnet::RewardedVideo> rewarded(std::string unit = adnet::kTestRewardedUnit) {
        return sdk.createRewardedVideo(host.context(), std::move(unit),
                                       std::make_shared<RewardedJournal>(journal));
    }
    std::shared_ptr<adnet::FullScreenVideo> fullScreen(std::string unit = adnet::kTestFullScreenUnit) {
        return sdk.createFullScreenVideo(host.context(), std::move(unit), adnet::Orientation::Portrait,
                                         std::make_shared<FullScreenJournal>(journal));
    }
    // The host's clock reads `t`; then its UI thread runs what was handed to it.
    Lines at(double t) {
        // The clock goes first so that work due by `t` has handed over its reports before the UI
        // thread runs.
        sdk.advanceClock(t);
        host.runUi();
        // What ran on the UI thread may have given the scheduler more work. The same `t` lets that
        // start without moving time; anything it hands to the UI thread in turn waits for the next
        // call.
        sdk.advanceClock(t);
        return journal.take();
    }

    // The journal and the host stand before the SDK because members are destroyed in reverse
    // order: the listeners the SDK was given write to this journal, so it has to outlive them.
    Journal journal;
    FakeHost host;
    adnet::AdSdk sdk;
};

}  // namespace

TEST(AdSdk, InitialisesAfterItsNetworkTimeAndLoadsWhatWaited) {
    Sdk n;
    EXPECT_EQ(n.sdk.state(), adnet::SdkState::NotInitialised);
    n.initialise();
    // Made while the initialisation runs: it loads once that succeeds.
    auto video = n.rewarded();
    // A reading just before the due time and one at it pin each delay from both sides: 0.49 and
    // 0.5 for the initialisation, 2.49 and 2.5 for the load that follows it.
    EXPECT_EQ(n.at(0.49), Lines{});
    EXPECT_EQ(n.sdk.state(), adnet::SdkState::Initialising);
    EXPECT_EQ(n.at(0.5), Lines{"init ok"});
    EXPECT_EQ(n.sdk.state(), adnet::SdkState::Ready);
    EXPECT_FALSE(video->isReady());
    EXPECT_EQ(n.at(2.49), Lines{});
    EXPECT_EQ(n.at(2.5), Lines{"loaded"});
    EXPECT_TRUE(video->isReady());
    EXPECT_TRUE(video->loaded());

    // Asking again once ready succeeds at once.
    n.initialise();
    // The clock still reads 2.5, so this second answer did not cost another 0.5 s.
    EXPECT_EQ(n.at(2.5), Lines{"init ok"});
}

TEST(AdSdk, InitialisationFailuresSayWhy) {
    struct Case {
        const char* appId;
        bool networkDown;
        const char* why;
    };
    const Case cases[] = {
        {"", false, "init failed: the application id is empty"},
        {"12345", false, "init failed: unknown application id '12345'"},
        {adnet::kTestAppId, true, "init failed: cannot reach the ad network"},
    };
    for (const Case& c : cases) {
        adnet::NetworkSettings s = Sdk::fixedLoads();
        // The last row uses a valid application id, so the network flag alone makes it fail.
        s.initFails = c.networkDown;
        Sdk n(s);
        n.initialise(c.appId);
        auto video = n.rewarded();
        Lines lines = n.at(1);
        // Fatal, because the checks below index both lines: the initialisation's own failure
        // first, then that of the video that waited for it.
        ASSERT_EQ(lines.size(), 2u) << c.why;
        EXPECT_EQ(lines[0], c.why);
        // With a start position of 0, rfind can match only at index 0, so this tests how the line
        // begins and leaves its ending free.
        EXPECT_EQ(lines[1].rfind("failed: the SDK could not initialise", 0), 0u) << lines[1];
        EXPECT_EQ(n.sdk.state(), adnet::SdkState::Failed);
        EXPECT_EQ(n.at(30), Lines{}) << "a video waits for the next attempt, quietly";
        EXPECT_FALSE(video->isReady());
    }
}

TEST(AdSdk, AVideoMadeBeforeAnyInitialisationFailsThenLoadsWhenOneSucceeds) {
    Sdk n;
    auto video = n.rewarded();
    EXPECT_EQ(n.at(0), Lines{"failed: the SDK is not initialised"});
    // The same video object is used throughout: nobody asks it to load again, yet it is ready at
    // 0.5 + 2 = 2.5 s.
    n.initialise();
    EXPECT_EQ(n.at(0.5), Lines{"init ok"});
    EXPECT_EQ(n.at(2.5), Lines{"loaded"});
    EXPECT_TRUE(video->isReady());
}

TEST(AdSdk, UnitIdsAreChecked) {
    struct Case {
        // Picks the create call, not the kind of the unit: the last two rows pair each call with a
        // unit of the other kind.
        bool rewarded;
        const char* unit;
        const char* why;
    };
    const Case cases[] = {
        {true, "", "failed: the unit id is empty"},
        {true, "nope", "failed: unknown unit id 'nope' for application '5100000-test'"},
        {true, adnet::kTestFullScreenUnit,
         "failed: unit '951000002-test' is a full-screen unit, not rewarded"},
        {false, adnet::kTestRewardedUnit,
         "failed: unit '951000001-test' is a rewarded unit, not full-screen"},
    };
    for (const Case& c : cases) {
        Sdk n;
        n.initialise();
        // Takes the "init ok" line away, so that the next reading holds the unit's failure alone.
        n.at(0.5);
        std::shared_ptr<adnet::Video> video;
        if (c.rewarded)
            video = n.rewarded(c.unit);
        else
            video = n.fullScreen(c.unit);
        // Time has not moved since the video was made: a wrong id is reported without the 2 s of a
        // load.
        EXPECT_EQ(n.at(0.5), Lines{c.why});
        EXPECT_EQ(n.at(60), Lines{}) << "a wrong id is not tried again";
        EXPECT_FALSE(video->isReady());
    }
}

TEST(AdSdk, ARewardedVideoShowsWhenReadyReportsOnCloseAndLoadsTheNext) {
    Sdk n;
    n.initialise();
    auto video = n.rewarded();
    n.at(2.5);
    ASSERT_TRUE(video->isReady());

    video->show();
    EXPECT_TRUE(n.host.presenter->shown.empty()) << "the show runs on the UI thread";
    EXPECT_EQ(n.at(3), Lines{"shown"});
    ASSERT_EQ(n.host.presenter->shown.size(), 1u);
    EXPECT_EQ(n.host.presenter->shown[0].kind, adnet::VideoKind::Rewarded);
    EXPECT_DOUBLE_EQ(n.host.presenter->shown[0].length, 15);
    EXPECT_FALSE(n.host.presenter->shown[0].creative.product.empty());
    EXPECT_TRUE(video->showing());
    // The advert on screen is used up, so the video is not ready again until the next one has
    // loaded.
    EXPECT_FALSE(video->isReady());

    // A second show while this one is up does nothing.
    video->show();
    EXPECT_EQ(n.at(3), Lines{});
    EXPECT_EQ(n.host.presenter->shown.size(), 1u);

    n.host.presenter->events->clicked();
    n.host.presenter->events->closed(true);
    n.host.presenter->events->closed(true);  // once only
    EXPECT_EQ(n.at(3), (Lines{"clicked", "completed", "closed"}));
    EXPECT_FALSE(video->isReady());
    // The next load starts at the close, at 3 s, and so ends at 3 + 2 = 5 s, not before.
    EXPECT_EQ(n.at(4.99), Lines{});
    EXPECT_EQ(n.at(5), Lines{"loaded"});
    video->show();
    EXPECT_EQ(n.at(5), Lines{"shown"});
    EXPECT_EQ(n.host.presenter->shown.size(), 2u);
}

TEST(AdSdk, NothingShowsWithoutAReadyVideoOrAFreeScreen) {
    Sdk n;
    n.initialise();
    auto video = n.rewarded();
    video->show();  // still loading
    // The refused show() leaves no line of its own; the journal holds just the initialisation.
    EXPECT_EQ(n.at(1), Lines{"init ok"});
    EXPECT_TRUE(n.host.presenter->shown.empty());

    n.at(2.5);
    n.host.presenter->busy = true;
    video->show();
    EXPECT_EQ(n.at(3), Lines{});
    EXPECT_TRUE(video->isReady()) << "a refused show keeps its advert";
}

TEST(AdSdk, AFullScreenVideoReportsASkip) {
    Sdk n;
    n.initialise();
    auto video = n.fullScreen();
    n.at(2.5);
    video->show();
    EXPECT_EQ(n.at(2.5), Lines{"shown"});
    EXPECT_DOUBLE_EQ(n.host.presenter->shown[0].skipAt, 5);
    EXPECT_TRUE(n.host.presenter->shown[0].portrait);
    n.host.presenter->events->clicked();
    // A close with false is reported as "completed skipped" and is still followed by "closed". The
    // next load runs from here, 2.5 s, to 4.5 s.
    n.host.presenter->events->closed(false);
    EXPECT_EQ(n.at(2.5), (Lines{"bar clicked", "completed skipped", "closed"}));
    EXPECT_EQ(n.at(4.5), Lines{"loaded"});
}

TEST(AdSdk, NoFillAndNetworkErrorsAreTriedAgainLater) {
    for (bool networkError : {false, true}) {
        adnet::NetworkSettings s = Sdk::fixedLoads();
        s.fill = 0;
        // The fill stays 0 in both rounds, so the second one also shows that a network error is
        // reported rather than the missing fill.
        s.loadFails = networkError;
        Sdk n(s);
        n.initialise();
        auto video = n.rewarded();
        std::string why = networkError ? "failed: network error: the advert did not download"
                                       : "failed: no fill: the network has no advert for this unit now";
        EXPECT_EQ(n.at(2.5), (Lines{"init ok", why}));
        // Again after 5 s, then 10 s, each taking its 2 s load.
        EXPECT_EQ(n.at(9.49), Lines{});
        EXPECT_EQ(n.at(9.5), Lines{why});
        // Each wait counts from the failure before it: 2.5 + 5 + 2 = 9.5, then 9.5 + 10 + 2 =
        // 21.5.
        EXPECT_EQ(n.at(21.5), Lines{why});
        EXPECT_FALSE(video->isReady());
    }
}

TEST(AdSdk, TheSameSeedFillsTheSameWay) {
    auto run = [](uint64_t seed) {
        adnet::NetworkSettings s;
        s.fill = 0.5;
        s.seed = seed;
        Sdk n(s);
        n.initialise();
        auto video = n.rewarded();
        Lines all;
        // 400 steps of 0.25 s cover 100 s. Each line carries its step number, so two runs are
        // equal only if their reports also fall in the same quarter seconds.
        for (int i = 1; i <= 400; ++i)
            for (auto& l : n.at(i * 0.25)) all.push_back(std::to_string(i) + " " + l);
        return all;
    };
    Lines first = run(7);
    EXPECT_EQ(first, run(7));
    // Guards against two runs that agree only because hardly anything happened in them.
    EXPECT_GT(first.size(), 2u);
}

TEST(AdSdk, AVideoLetGoReportsNothingMore) {
    Sdk n;
    n.initialise();
    auto video = n.rewarded();
    // At 1 s the initialisation is over and the load, due at 2.5 s, is still under way when the
    // last reference goes.
    n.at(1);
    video.reset();
    EXPECT_EQ(n.at(10), Lines{});
}

TEST(AdSdk, AShowingVideoStillReportsItsCloseAfterItsOwnerLetGo) {
    Sdk n;
    n.initialise();
    auto video = n.rewarded();
    n.at(2.5);
    video->show();
    n.at(2.5);
    video.reset();
    n.host.presenter->events->closed(true);
    // Ends the fake presenter's hold on the shown video's events. With an owner left, the next
    // advert would have been reported at 4.5 s.
    n.host.presenter->events.reset();
    EXPECT_EQ(n.at(2.5), (Lines{"completed", "closed"}));
    EXPECT_EQ(n.at(20), Lines{}) << "nobody holds it now: no next advert";
}

TEST(AdSdk, NoReportRunsOnceTheSdkIsGone) {
    Journal journal;
    FakeHost host;
    std::shared_ptr<adnet::RewardedVideo> video;
    {
        // Built without the fixture so that the SDK ends with this block while the video, the host
        // and the journal live on.
        adnet::AdSdk sdk(std::make_unique<adnet::ThreadScheduler>(adnet::ClockMode::Stepped), {});
        sdk.initialise(host.context(), adnet::kTestAppId, std::make_shared<InitJournal>(journal));
        video = sdk.createRewardedVideo(host.context(), adnet::kTestRewardedUnit,
                                        std::make_shared<RewardedJournal>(journal));
    }
    video->show();
    // Runs whatever was queued for the UI thread before the SDK went, which must now neither
    // report nor show anything.
    host.runUi();
    EXPECT_FALSE(video->isReady());
    EXPECT_EQ(journal.take(), Lines{});
    EXPECT_TRUE(host.presenter->shown.empty());
}

TEST(AdSdk, TheFrequencyCapKeepsFullScreenVideosApartFromTheLastClose) {
    struct Case {
        const char* what;
        bool rewardedFirst;  // else a full-screen one
        double cap, gap;     // seconds from that close to the full-screen show
        bool shows;
    };
    // The cap's edge counts as far enough: 60 s after the close the video shows, 59 s after it
    // does not.
    const Case cases[] = {
        {"after a rewarded video, inside the cap", true, 60, 30, false},
        {"after a rewarded video, at the cap", true, 60, 60, true},
        {"after a full-screen video, inside the cap", false, 60, 59, false},
        {"a cap of 0 keeps nothing apart", true, 0, 3, true},
    };
    for (const Case& c : cases) {
        adnet::NetworkSettings s = Sdk::fixedLoads();
        s.fullScreenCap = c.cap;
        Sdk n(s);
        n.initialise();
        auto rewarded = n.rewarded();
        auto full = n.fullScreen();
        n.at(10);
        ASSERT_TRUE(rewarded->isReady() && full->isReady()) << c.what;
        if (c.rewardedFirst)
            rewarded->show();
        else
            full->show();
        n.at(10);
        n.host.presenter->events->closed(true);
        // Handles the close while the clock reads 10, so the reload ends at 12, before the reading
        // at 12.5. A gap below 2.5 would then turn the clock back; the smallest here, 3, gives 13.
        n.at(10);
        n.at(12.5);  // the full-screen unit has loaded again
        ASSERT_TRUE(full->isReady()) << c.what;
        // The first show is already in this list, so the result is judged by its growth.
        const size_t before = n.host.presenter->shown.size();
        n.at(10 + c.gap);
        full->show();
        n.at(10 + c.gap);
        EXPECT_EQ(n.host.presenter->shown.size(), before + (c.shows ? 1 : 0)) << c.what;
        EXPECT_EQ(n.sdk.cappedShows(), c.shows ? 0 : 1) << c.what;
        EXPECT_EQ(full->isReady(), !c.shows) << c.what << ": a declined advert stays ready";
    }
}
